/*
 * Supplies the German help for the audio tab as one fixed rich-text string: what the audio link
 * listens to, which sound server it needs, how another server or output is chosen, and what
 * happens when no server is running.
 */
#include "gui/config/AudioHelp.h"

// Every call returns the same text. It uses only simple tags (h3, p, ol, li, b, tt) that a text
// browser renders, and the non-breaking space keeps the two parts of the abbreviation before the
// example on one line.
QString AudioLinkHelp()
{
    return QStringLiteral(
        "<h3>Spectrum Analyzer und VU-Meter</h3>"
        "<p>Spectrum Analyzer und VU-Meter zeigen, was der Rechner gerade abspielt. Der QPZ "
        "hört dazu den <b>Monitor</b> der Standard-Ausgabe des Tonservers mit: alles, was "
        "über diese Ausgabe läuft (Musikspieler, Browser, Videos), erscheint auf dem Display. "
        "Ein Mikrofon wird nicht verwendet, und es wird nichts aufgezeichnet oder "
        "gespeichert.</p>"
        "<p><b>Einrichtung</b></p>"
        "<ol>"
        "<li>Es wird ein PulseAudio-kompatibler Tonserver gebraucht: PulseAudio selbst "
        "(Debian-Paket <tt>pulseaudio</tt>) oder PipeWire mit seinem PulseAudio-Dienst "
        "(Paket <tt>pipewire-pulse</tt>). Auf den meisten Desktops läuft einer davon "
        "bereits.</li>"
        "<li>Der QPZ verbindet sich mit dem Tonserver der laufenden Sitzung. Ein anderer "
        "Tonserver, etwa auf einem anderen Rechner, wird vor dem Start des QPZ mit der "
        "Umgebungsvariablen <tt>PULSE_SERVER</tt> gewählt, z.&nbsp;B. "
        "<tt>PULSE_SERVER=tcp:musikrechner qpz</tt>.</li>"
        "<li>Mitgehört wird die Ausgabe, die der Tonserver als Standard führt. Welche das ist, "
        "legen Sie in den Klangeinstellungen des Desktops oder mit <tt>pavucontrol</tt> "
        "(Reiter „Ausgabegeräte“) fest; <tt>pactl get-default-sink</tt> zeigt sie an.</li>"
        "<li>Starten Sie die Wiedergabe im Musikspieler und einen Playlist-Eintrag "
        "„Spectrum Analyzer“ oder „VU-Meter“. Bleibt das Display dunkel, prüfen Sie in "
        "<tt>pavucontrol</tt> unter „Aufnahme“, dass der QPZ vom Monitor der richtigen "
        "Ausgabe liest.</li>"
        "</ol>"
        "<p>Fehlt der Tonserver beim Start, meldet der QPZ das einmal; alles andere "
        "funktioniert weiter.</p>");
}
