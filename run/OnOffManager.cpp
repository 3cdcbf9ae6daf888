/*
 * Applies four scene flags once on waking: two enable or disable a component, two switch a whole
 * object; unset references are skipped.
 */
#include "run/OnOffManager.h"

#include "run/wave/WaveExplosion.h"
#include "run/highway/ZEP_CoinsPooling.h"

using namespace eng;

void OnOffManager::Awake() {
  if (explosionWave)
    if (auto* w = explosionWave->GetComponent<WaveExplosion>()) w->setEnabled(wave);
  if (chunk) chunk->SetActive(chunks);
  if (matchPanel) matchPanel->SetActive(onlinePanel);
  if (pooling)
    if (auto* coins = pooling->GetComponent<ZEP_CoinsPooling>()) coins->setEnabled(roadObjects);
}
