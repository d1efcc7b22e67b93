# SPDX-License-Identifier: MIT
"""A screen reader for the tests that play by ear: Orca, the one Debian's
desktops ship, speaking through speech-dispatcher into a file instead of a
sound card, on the accessibility bus of the test's own (a11y_bus.py)."""

import os

from daemon import Daemon


class SpeechServer:
    """speech-dispatcher whose one voice writes each utterance, with the
    time it was said, as a line of a file."""

    def __init__(self, folder, extra=()):
        """speech-dispatcher with its logs in the run folder `folder`,
        started with its usual arguments and `extra`."""
        config = folder.folder("speech")
        self.spoken = os.path.join(folder.path, "spoken.txt")
        self.socket = os.path.join(folder.path, "speech.sock")
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('Timeout 0\nAudioOutputMethod "libao"\nDefaultLanguage "it"\n'
                       'AddModule "file" "sd_generic" "file.conf"\nDefaultModule file\n')
        with open(os.path.join(folder.folder(os.path.join("speech", "modules")), "file.conf"), "w") as conf:
            conf.write('GenericExecuteSynth "printf \'%%s %%s\\\\n\' \\"$(date +%%s.%%N)\\" \\\'$DATA\\\' >> %s"\n'
                       'GenericCmdDependency "sh"\nAddVoice "it" "female1" "it"\n'
                       'GenericLanguage "it" "italian" "utf-8"\n' % self.spoken)
        # Its sound library's null device: the voice itself writes nothing to it.
        home = folder.folder("speech-home")
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        self.address = "unix_socket:" + self.socket
        logs = folder.folder("speech-logs")
        self.server = Daemon(
            "speech-dispatcher",
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config, "--log-dir", logs,
             "--communication-method", "unix_socket", "--socket-path", self.socket] + list(extra),
            folder.path, own_log=os.path.join(logs, "speech-dispatcher.log"), env=dict(os.environ, HOME=home))
        self.server.wait_until(lambda: os.path.exists(self.socket), timeout=10)

    def said(self):
        """(time, text) of everything said so far."""
        if not os.path.exists(self.spoken):
            return []
        with open(self.spoken) as spoken:
            return [(float(when), text) for when, _, text in (line.rstrip("\n").partition(" ") for line in spoken)]

    def close(self):
        self.server.stop()


class Orca:
    def __init__(self, folder, speech, extra=()):
        """Orca with its settings in the run folder `folder`, speaking
        through `speech`."""
        self.process = Daemon("orca", ["orca", "--user-prefs", folder.folder("orca")] + list(extra), folder.path,
                              env=dict(os.environ, SPEECHD_ADDRESS=speech.address))
        self.process.wait_until(lambda: any("Screen reader on" in said for _, said in speech.said()), timeout=30,
                                what="did not say it was on")

    def close(self):
        self.process.stop()
