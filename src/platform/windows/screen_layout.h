// Where the show's 320x200 picture sits on a Windows window or screen: scaled
// by a whole number and centred, the rest black.
#pragma once

struct ScreenLayout {
    int scale;
    int left;
    int top;
};

// The largest whole scale at which the picture fits in width x height (at
// least 1), centred.
ScreenLayout fitPicture(int width, int height);
