#pragma once
// The window-size key's cycle: magnification 1.0, fit to the screen, 0.5 (software
// mode skips 0.5).
namespace shell {

enum WindowSizeState : int { kSizeOne = 0, kSizeFit = 1, kSizeHalf = 2 };

// The state after one press.
int nextWindowSizeState(int state, bool softwareMode);

// The fit magnification for a usable area (the largest window's client area):
// the smaller of the two axis ratios, the vertical one when it is smaller by at
// least 0.1, less 0.04.
double fitMagnification(int usableWidth, int usableHeight);

// The magnification of a state (the usable area is read only for the fit).
double magnificationOf(int state, int usableWidth, int usableHeight);

} // namespace shell
