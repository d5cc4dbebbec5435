// The status lamp of the device settings and the communication test: three pictures in one
// place, one of them shown at a time (0 OFF, 1 OK, 2 NG).
#pragma once

#include <array>

class QLabel;
class QWidget;

namespace quenlo::ui::setup {

using LampPictures = std::array<QLabel *, 3>;

// The three pictures, stacked in one cell of `parent`, all hidden; the cell keeps their room
// while none shows. Their object names are "PictureState(0)" to "PictureState(2)".
LampPictures makeLampPictures(QWidget *parent);

// Shows picture i (0-2) and hides the other two; any other i hides all three.
void showLamp(const LampPictures &pictures, int i);

// The picture shown, or -1 when none is.
int shownLamp(const LampPictures &pictures);

} // namespace quenlo::ui::setup
