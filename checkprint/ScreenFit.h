#pragma once

class QSize;
class QWidget;

// Gives a window its preferred size where the available screen it opens on (the work area less
// panels, that of its parent's screen for a window with a parent) has room for it, else the room
// there is, so that all of it, its buttons and close box included, is on that screen; what then
// does not fit is reached by scrolling.
// Returns the size given.
QSize fitToScreen(QWidget *window, const QSize &preferred);
