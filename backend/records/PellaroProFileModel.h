/*
 * Holds a flat set of int counters, all zero until filled, and maps them to JSON.
 */
#pragma once
// A sibling product's profile record.
#include "backend/data/JsonMapper.h"

struct PellaroProFileModel {
  int gem = 0;
  int win = 0;
  int matches = 0;
  int goals = 0;
  int coine = 0;
  int hint = 0;
  int score = 0;
  KELVRA_JSON_FIELDS(gem, win, matches, goals, coine, hint, score)
};
