#pragma once
// What one race adds to the player's profile, taken when the result page records the race:
// the save and the score post that follow the server clock's answer read only this, so they
// finish even when the page is gone (the back key reloads the scene) before the answer comes.
struct RaceFigures {
  int score = 0;               // this race's score
  int speedRecord = 0;         // km/h, best speed
  int onlineRunTries = 0;      // online races counted by the statistics cache
  int onlineHighScore = 0;     // best online score after this race
  double mostDistance = 0;     // km, best online distance after this race
  double totalDistance = 0;    // km, total online distance after this race
};
