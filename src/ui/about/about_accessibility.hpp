#pragma once
// What assistive technologies get of the About window.
//
// A screen reader announces a dialog with its title and its descriptive texts: the
// labels in it that have three words or more, or the dialog's description. It passes
// over short labels ("Версия …", "© 2026") and reads no links; and some read a
// dialog's description twice (Orca 48 gives it as the dialog's text and again as its
// description). So the window has no description; the box that holds its texts is, to
// assistive technologies, one label named by all of them in reading order, which both
// ways of reading find once; its text labels present themselves as paragraphs (which a
// screen reader reads on review but does not pick as the dialog's text), and the two
// link labels are links: role link, their text as name, and one action that clicks
// them, opening them exactly as the mouse does. None of them takes the keyboard focus.

#include <QString>

class QLabel;
class QWidget;

namespace numeon {

// Marks a label of the About window as a link; its action sends it a left click.
void presentAsLink(QLabel* label);
// Marks a label of the About window as a paragraph of its text.
void presentAsParagraph(QLabel* label);

// Marks `box`, which holds the given labels, as the label that says them all: their
// texts in reading order (top to bottom, left to right), one line of the window a
// sentence.
void presentAsTextOf(QWidget* box, const QList<QLabel*>& labels);

}  // namespace numeon
