#pragma once
// A group box drawn as the layout expects it: an etched frame whose title sits in the
// top edge. The toolkit's own style puts the title above the frame, which does not fit
// the 33-pixel frames of the keypad.

#include <QGroupBox>

namespace numeon {

class EtchedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace numeon
