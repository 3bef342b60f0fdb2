// Where the meter's frames come from: the show itself on simulated time, as
// the capture tool runs it, or the frame pictures and log a capture wrote.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>

namespace flash {

// One frame as the display showed it for a frame's time, with the scene
// that was running.
using FrameSink = std::function<void(const Uint8* indices, const SDL_Color* palette, const std::string& scene)>;

struct ShowRun {
    int fps = 70;
    unsigned seed = 1;
    int startOrder = 0;
    int stopOrder = -1;  // -1: to the end picture's last frame
    bool calm = false;
};

// Runs the show in the working folder and hands every frame to `sink`;
// returns when the show ends. When the song reaches the stop order the
// process ends with the status `done` returns; a show that leaves through
// exit has `done` called on the way.
void runShow(const ShowRun& run, const FrameSink& sink, int (*done)());

// Reads a capture's --log file and the frameNNNNNN.png pictures it names
// from `folder`; false with one line in `error` when something is missing
// or not a 320x200 8-bit paletted picture.
bool readCapture(const std::string& folder, const std::string& log, const FrameSink& sink, std::string& error);

// The frame rate a capture log was written at, from its last line's frame
// number and milliseconds; 0 if the log is too short to tell.
int captureLogFps(const std::string& log);

}  // namespace flash
