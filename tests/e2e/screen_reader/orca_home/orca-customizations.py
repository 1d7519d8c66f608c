# Loaded by Orca from its settings folder at start. Its debug log, where every
# utterance is written, is block-buffered; the tests read it while Orca runs, so it is
# reopened line-buffered.
from orca import debug

if debug.debugFile:
    _buffered = debug.debugFile
    _buffered.flush()
    debug.debugFile = open(_buffered.name, "a", buffering=1, encoding="utf-8")
