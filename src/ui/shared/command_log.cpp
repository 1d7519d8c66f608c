/*
 * Defines the command category with warnings as its lowest default level.
 */
#include "ui/shared/command_log.hpp"

namespace numeon {

Q_LOGGING_CATEGORY(lcCommands, "numeon.commands", QtWarningMsg)

}  // namespace numeon
