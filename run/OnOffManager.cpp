#include "run/OnOffManager.h"

#include "run/ZEP_CoinsPooling.h"

using namespace eng;

void OnOffManager::Awake() {
  // The wave's own component carries the `wave` switch once the chasing wave is on the
  // highway; until then the object is left as the scene made it.
  if (chunk) chunk->SetActive(chunks);
  if (matchPanel) matchPanel->SetActive(onlinePanel);
  if (pooling)
    if (auto* coins = pooling->GetComponent<ZEP_CoinsPooling>()) coins->setEnabled(roadObjects);
}
