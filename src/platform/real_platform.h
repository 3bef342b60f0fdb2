// What the live program asks of the real platform beyond the show's calls.
#pragma once
#include <string>

// From now on keeps the statistics of every paced frame, under the scene
// that sceneNow names as the frame is shown.
void keepFrameStats(std::string (*sceneNow)());
// The measured refresh and one line per scene.
std::string frameStatsReport();
