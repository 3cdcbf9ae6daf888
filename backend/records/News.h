/*
 * Combines a message and an action, both held by value, with an id, a version and a force flag.
 */
#pragma once
// A news item.
#include "backend/data/JsonMapper.h"
#include "backend/records/MessageStruct.h"
#include "backend/records/NewsActionStruct.h"

struct News {
  int NewsID = 0;
  int GameVersion = 0;
  MessageStruct Message;
  bool Force = false;
  NewsActionStruct Action;

  // Needed because the constructor below suppresses the implicit default one.
  News() = default;
  News(int _newsID, int _gameVersion, MessageStruct _messageStruct, bool _force,
       NewsActionStruct _action)
      : NewsID(_newsID),
        GameVersion(_gameVersion),
        Message(std::move(_messageStruct)),
        Force(_force),
        Action(std::move(_action)) {}

  KELVRA_JSON_FIELDS(NewsID, GameVersion, Message, Force, Action)
};
