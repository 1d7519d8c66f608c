#pragma once
// The command log: one debug line for each key the window maps, each paste (with the
// clipboard's text, its line breaks and tabs written \n, \r, \t), each command that raised
// and each default error box it opens.
// Off unless Qt's logging rules switch it on (QT_LOGGING_RULES=numeon.commands.debug=true);
// the end-to-end tests do, to tell a box that is slow to come from one that never
// will, and to say on failure how far the keys got.

#include <QLoggingCategory>

namespace numeon {

Q_DECLARE_LOGGING_CATEGORY(lcCommands)

}  // namespace numeon
