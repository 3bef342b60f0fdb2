// Questions to the X server that DISPLAY names, asked over connections of
// the test's own.
#pragma once

// Sets a mark on the root window, closes that connection and connects again:
// whether the mark is still there, which it is not if the server started
// afresh when the connection closed (or cannot be reached again).
bool rootMarkOutlivesItsConnection();
