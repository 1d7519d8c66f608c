#pragma once
// What assistive technologies get of the About window.
//
// A screen reader announces a dialog with its title and its descriptive texts, but it
// passes over short labels ("Версия 1.1", "© 2026") and reads no links. So the window
// describes itself with all its texts in reading order, its text labels present
// themselves as paragraphs (which a screen reader reads on review but does not pick as
// the dialog's description), and the two link labels are links: role link, their text
// as name, and one action that clicks them, opening them exactly as the mouse does.
// None of them takes the keyboard focus.

#include <QString>

class QLabel;
class QWidget;

namespace numeon {

// Marks a label of the About window as a link; its action sends it a left click.
void presentAsLink(QLabel* label);
// Marks a label of the About window as a paragraph of its text.
void presentAsParagraph(QLabel* label);

// The description of a window made of the given labels: their texts in reading order
// (top to bottom, left to right), one line of the window a sentence.
QString describeByLabels(const QList<QLabel*>& labels);

}  // namespace numeon
