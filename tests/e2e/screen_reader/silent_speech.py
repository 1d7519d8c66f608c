"""A speech server for Orca that makes no sound.

The tests run Orca with its speech on, so that it composes and logs every utterance
as it would for a user, but on a machine without a sound device, where a real speech
server would hang. Orca logs each utterance ("SPEECH OUTPUT: ...") before handing it
to the server; this one accepts it and does nothing.
"""

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def getFactoryName():
        return "Silent"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._active = None

    def getInfo(self):
        return ["Silent", "silent"]

    def getVoiceFamilies(self):
        return []
