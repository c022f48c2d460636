<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>One game at a time.</source>
        <translation>Nur ein Spiel auf einmal.</translation>
    </message>
    <message>
        <source>The game&apos;s path is empty.</source>
        <translation>Der Pfad des Spiels ist leer.</translation>
    </message>
    <message>
        <source>Usage: vadodozav [--new-instance] [--big-screen] [GAME.gcs | --select GAME.gcs]
       vadodozav --help | --version
</source>
        <translation>Aufruf: vadodozav [--new-instance] [--big-screen] [SPIEL.gcs | --select SPIEL.gcs]
        vadodozav --help | --version
</translation>
    </message>
    <message>
        <source>A game catalog for the Arvoline emulator: it lists the games (*.gcs) in the
emulator&apos;s folder, shows the selected game&apos;s preview picture and starts the
emulator with the game and the switches set in Options.

A second start on the same display hands its game to the catalog already
open, which comes to the front, and ends.

Options:
  GAME.gcs           select that game and play it
  --select GAME.gcs  select that game only
  --new-instance     open another catalog even when one is open
  --big-screen       open fullscreen, for a TV and a gamepad; a game given is
                     selected
  -h, --help         print this help and exit
  -v, --version      print the version and exit

Files:
  options.arv        the emulator&apos;s options. Beside the program for a copy of
                     the user&apos;s own (a file there already, or a folder the user
                     owns outside the system&apos;s folders), else
                     $XDG_CONFIG_HOME/vadodozav/options.arv
                     (~/.config/vadodozav/options.arv when unset).
  library.sqlite     favourites and what was played, beside options.arv.
  logs               the emulator&apos;s output of the last runs, in
                     $XDG_STATE_HOME/vadodozav/ (~/.local/state/vadodozav/).

Environment:
  WINE               the Wine that starts a Windows emulator (a path or a
                     command); wine on PATH when unset
  WINEPREFIX         the Wine prefix; when unset the catalog&apos;s own,
                     $XDG_DATA_HOME/vadodozav/wine (~/.local/share/vadodozav/wine)
  XDG_CONFIG_HOME    where the options live; ~/.config when unset
  XDG_DATA_HOME      the user&apos;s data folder (~/.local/share), where a desktop
                     finds the program&apos;s entry and the *.gcs file type
  XDG_RUNTIME_DIR    where the open catalog listens for a second start

The manual page vadodozav(6) says more.
</source>
        <translation>Ein Spielekatalog für den Arvoline-Emulator: er zeigt die Spiele (*.gcs) im
Ordner des Emulators, zeigt das Vorschaubild des gewählten Spiels und startet
den Emulator mit dem Spiel und den unter Optionen gesetzten Schaltern.

Ein zweiter Start auf derselben Anzeige gibt sein Spiel an den schon offenen
Katalog weiter, der nach vorn kommt, und endet.

Optionen:
  SPIEL.gcs           dieses Spiel wählen und spielen
  --select SPIEL.gcs  dieses Spiel nur wählen
  --new-instance      einen weiteren Katalog öffnen, auch wenn einer offen ist
  --big-screen        im Vollbild öffnen, für einen Fernseher und ein Gamepad;
                      ein angegebenes Spiel wird gewählt
  -h, --help          diese Hilfe ausgeben und enden
  -v, --version       die Version ausgeben und enden

Dateien:
  options.arv         die Optionen des Emulators. Neben dem Programm bei einer
                      eigenen Kopie des Benutzers (dort liegt schon eine Datei,
                      oder der Ordner gehört dem Benutzer und liegt außerhalb der
                      Systemordner), sonst $XDG_CONFIG_HOME/vadodozav/options.arv
                      (~/.config/vadodozav/options.arv, wenn nicht gesetzt).
  library.sqlite      Favoriten und was gespielt wurde, neben options.arv.
  Protokolle          die Ausgabe des Emulators der letzten Läufe, in
                      $XDG_STATE_HOME/vadodozav/ (~/.local/state/vadodozav/).

Umgebung:
  WINE                das Wine, das einen Windows-Emulator startet (ein Pfad oder
                      ein Befehl); sonst wine aus PATH
  WINEPREFIX          das Wine-Präfix; sonst das eigene des Katalogs,
                      $XDG_DATA_HOME/vadodozav/wine (~/.local/share/vadodozav/wine)
  XDG_CONFIG_HOME     wo die Optionen liegen; sonst ~/.config
  XDG_DATA_HOME       der Datenordner des Benutzers (~/.local/share), in dem eine
                      Arbeitsumgebung den Eintrag des Programms und den Dateityp
                      *.gcs findet
  XDG_RUNTIME_DIR     wo der offene Katalog auf einen zweiten Start wartet

Die Handbuchseite vadodozav(6) sagt mehr.
</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option &apos;%1&apos;.</translation>
    </message>
</context>
<context>
    <name>EndText</name>
    <message>
        <source>ended with status %1</source>
        <translation>endete mit dem Status %1</translation>
    </message>
    <message>
        <source>was killed by signal %1</source>
        <translation>wurde durch das Signal %1 beendet</translation>
    </message>
    <message>
        <source>was killed by signal %1 (%2)</source>
        <translation>wurde durch das Signal %1 (%2) beendet</translation>
    </message>
</context>
<context>
    <name>GameInfoSummary</name>
    <message>
        <source>Year: %1</source>
        <translation>Jahr: %1</translation>
    </message>
    <message>
        <source>Developer: %1</source>
        <translation>Entwickler: %1</translation>
    </message>
    <message>
        <source>Publisher: %1</source>
        <translation>Verlag: %1</translation>
    </message>
    <message>
        <source>Genre: %1</source>
        <translation>Genre: %1</translation>
    </message>
    <message>
        <source>Players: %1</source>
        <translation>Spieler: %1</translation>
    </message>
</context>
<context>
    <name>HintText</name>
    <message>
        <source>No emulator chosen yet.
Choose arvoline.exe in Options (Ctrl+O).</source>
        <translation>Noch kein Emulator gewählt.
Wählen Sie arvoline.exe unter Optionen (Strg+O).</translation>
    </message>
    <message>
        <source>The Game Path in Options is not the emulator.
Choose arvoline.exe in Options (Ctrl+O).</source>
        <translation>Der Spielpfad unter Optionen ist nicht der Emulator.
Wählen Sie arvoline.exe unter Optionen (Strg+O).</translation>
    </message>
    <message>
        <source>The game folder %1 cannot be read: %2.</source>
        <translation>Der Spieleordner %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>No games (*.gcs) in %1.
Put the games beside arvoline.exe.</source>
        <translation>Keine Spiele (*.gcs) in %1.
Legen Sie die Spiele neben arvoline.exe.</translation>
    </message>
</context>
<context>
    <name>Library</name>
    <message>
        <source>The catalog&apos;s records in %1 can be read but not written. Favourites and plays of this run are kept until it ends.</source>
        <translation>Die Aufzeichnungen des Katalogs in %1 können gelesen, aber nicht geschrieben werden. Favoriten und Spiele dieser Sitzung bleiben bis zu ihrem Ende erhalten.</translation>
    </message>
    <message>
        <source>The catalog&apos;s records in %1 cannot be kept: %2. Favourites and plays of this run are kept until it ends.</source>
        <translation>Die Aufzeichnungen des Katalogs in %1 können nicht gespeichert werden: %2. Favoriten und Spiele dieser Sitzung bleiben bis zu ihrem Ende erhalten.</translation>
    </message>
    <message>
        <source>it is not a database</source>
        <translation>sie ist keine Datenbank</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>sie ist beschädigt</translation>
    </message>
    <message>
        <source>it is another program&apos;s database</source>
        <translation>sie ist die Datenbank eines anderen Programms</translation>
    </message>
    <message>
        <source>a newer version of the catalog wrote it</source>
        <translation>eine neuere Version des Katalogs hat sie geschrieben</translation>
    </message>
    <message>
        <source>The catalog&apos;s records in %1 could not be used (%2). The file was kept as %3 and the catalog starts a new one.</source>
        <translation>Die Aufzeichnungen des Katalogs in %1 konnten nicht verwendet werden (%2). Die Datei wurde als %3 aufbewahrt, und der Katalog beginnt eine neue.</translation>
    </message>
    <message>
        <source>Your favourites and play history will show when %1 is free.</source>
        <translation>Ihre Favoriten und Ihr Spielverlauf erscheinen, sobald %1 frei ist.</translation>
    </message>
    <message>
        <source>another program is using it</source>
        <translation>ein anderes Programm verwendet sie</translation>
    </message>
    <message>
        <source>The catalog&apos;s changes are saved in %1 again.</source>
        <translation>Die Änderungen des Katalogs werden wieder in %1 gespeichert.</translation>
    </message>
    <message>
        <source>The catalog&apos;s changes cannot be saved in %1 now: %2. They are kept and saved as soon as that works again.</source>
        <translation>Die Änderungen des Katalogs können jetzt nicht in %1 gespeichert werden: %2. Sie bleiben erhalten und werden gespeichert, sobald das wieder geht.</translation>
    </message>
    <message>
        <source>vadodozav: %1 changes to the catalog&apos;s records could not be saved in %2 and are lost: %3.</source>
        <translation>vadodozav: %1 Änderungen an den Aufzeichnungen des Katalogs konnten nicht in %2 gespeichert werden und gehen verloren: %3.</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Arvoline Catalog</source>
        <translation>Arvoline-Katalog</translation>
    </message>
</context>
<context>
    <name>NoAnswerText</name>
    <message>
        <source>The game folder %1 does not answer.</source>
        <translation>Der Spieleordner %1 antwortet nicht.</translation>
    </message>
</context>
<context>
    <name>NoDisplayGuard</name>
    <message>
        <source>no usable display: the window system &quot;%1&quot; cannot be used.</source>
        <translation>keine nutzbare Anzeige: das Fenstersystem „%1“ kann nicht verwendet werden.</translation>
    </message>
    <message>
        <source>no usable display: DISPLAY is not set.</source>
        <translation>keine nutzbare Anzeige: DISPLAY ist nicht gesetzt.</translation>
    </message>
    <message>
        <source>no usable display: the display &quot;%1&quot; cannot be reached.</source>
        <translation>keine nutzbare Anzeige: die Anzeige „%1“ ist nicht erreichbar.</translation>
    </message>
</context>
<context>
    <name>PlaySummary</name>
    <message>
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message>
        <source>%1 min ago</source>
        <translation>vor %1 min</translation>
    </message>
    <message>
        <source>%1 h ago</source>
        <translation>vor %1 h</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation>vor %1 Tagen</translation>
    </message>
    <message>
        <source>once</source>
        <translation>einmal</translation>
    </message>
    <message>
        <source>twice</source>
        <translation>zweimal</translation>
    </message>
    <message>
        <source>%1 times</source>
        <translation>%1-mal</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Last played %1, %2, %3 in all</source>
        <translation>Zuletzt gespielt %1, %2, insgesamt %3</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation>Der Ordner „%1“ existiert nicht.</translation>
    </message>
</context>
<context>
    <name>QtFileOpenDialog</name>
    <message>
        <source>The folder %1 does not answer.</source>
        <translation>Der Ordner %1 antwortet nicht.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>vadodozav: %1; this catalog runs on its own.
</source>
        <translation>vadodozav: %1; dieser Katalog läuft für sich allein.
</translation>
    </message>
    <message>
        <source>The program&apos;s own folder cannot be found: %1</source>
        <translation>Der eigene Ordner des Programms ist nicht zu finden: %1</translation>
    </message>
</context>
<context>
    <name>vdz::BigScreen</name>
    <message>
        <source>Big Screen</source>
        <translation>Großbildschirm</translation>
    </message>
    <message>
        <source>Available Games</source>
        <translation>Verfügbare Spiele</translation>
    </message>
    <message>
        <source>Picture of the game</source>
        <translation>Bild des Spiels</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Type to find a game</source>
        <translation>Tippen, um ein Spiel zu finden</translation>
    </message>
    <message>
        <source>Leave Big Screen</source>
        <translation>Großbildschirm verlassen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Bewegen</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>First/Last</source>
        <translation>Erstes/Letztes</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Favourite</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Next Letter</source>
        <translation>Nächster Buchstabe</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Leave (hold)</source>
        <translation>Verlassen (halten)</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Verlassen</translation>
    </message>
    <message>
        <source>%1 is running</source>
        <translation>%1 läuft</translation>
    </message>
    <message>
        <source>%1: Stop</source>
        <translation>%1: Stoppen</translation>
    </message>
    <message>
        <source>Never played</source>
        <translation>Nie gespielt</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Kein Bild</translation>
    </message>
</context>
<context>
    <name>vdz::CatalogController</name>
    <message>
        <source>The options file %1 cannot be opened: %2</source>
        <translation>Die Optionsdatei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Adjust Arvoline emulator options!</source>
        <translation>Stellen Sie die Optionen des Arvoline-Emulators ein!</translation>
    </message>
    <message>
        <source>%1 cannot be selected: the catalog lists no game folder yet.
Choose arvoline.exe in Options (Ctrl+O).</source>
        <translation>%1 kann nicht gewählt werden: der Katalog zeigt noch keinen Spieleordner.
Wählen Sie arvoline.exe unter Optionen (Strg+O).</translation>
    </message>
    <message>
        <source>%1 is not in the game folder.
The catalog lists the games in %2.</source>
        <translation>%1 liegt nicht im Spieleordner.
Der Katalog zeigt die Spiele in %2.</translation>
    </message>
    <message>
        <source>%1 is not one of the games in %2.</source>
        <translation>%1 ist keines der Spiele in %2.</translation>
    </message>
</context>
<context>
    <name>vdz::FindField</name>
    <message>
        <source>Find a game</source>
        <translation>Spiel suchen</translation>
    </message>
    <message>
        <source>No game name contains &quot;%1&quot;</source>
        <translation>Kein Spielname enthält „%1“</translation>
    </message>
</context>
<context>
    <name>vdz::GameInfoDialog</name>
    <message>
        <source>Game Information: %1</source>
        <translation>Spielinformationen: %1</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Sort Title</source>
        <translation>Sortiertitel</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>1987, 1987-05 or 1987-05-14</source>
        <translation>1987, 1987-05 oder 1987-05-14</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Entwickler</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Verlag</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>2 or 1-4</source>
        <translation>2 oder 1-4</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The game information file cannot name %1.</source>
        <translation>Die Datei der Spielinformationen kann %1 nicht nennen.</translation>
    </message>
    <message>
        <source>the game folder does not answer</source>
        <translation>der Spielordner antwortet nicht</translation>
    </message>
    <message>
        <source>The game information cannot be saved in %1: %2</source>
        <translation>Die Spielinformationen können nicht in %1 gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>vdz::GameInfoProblemsDialog</name>
    <message>
        <source>Game Information Problems</source>
        <translation>Probleme mit den Spielinformationen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The catalog lists no game folder yet.</source>
        <translation>Der Katalog zeigt noch keinen Spielordner.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 describes no game.</source>
        <translation>%1 beschreibt kein Spiel.</translation>
    </message>
    <message>
        <source>%1 has no problems.</source>
        <translation>%1 hat keine Probleme.</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>Line %1 is no &quot;key: value&quot; line: %2</source>
        <translation>Zeile %1 ist keine Zeile „Schlüssel: Wert“: %2</translation>
    </message>
    <message>
        <source>Line %1 comes before the first &quot;file:&quot; line: %2</source>
        <translation>Zeile %1 steht vor der ersten Zeile „file:“: %2</translation>
    </message>
    <message>
        <source>Line %1 goes on a value, but no key comes before it: %2</source>
        <translation>Zeile %1 setzt einen Wert fort, vor dem kein Schlüssel steht: %2</translation>
    </message>
    <message>
        <source>Line %1 names no game file.</source>
        <translation>Zeile %1 nennt keine Spieldatei.</translation>
    </message>
    <message>
        <source>Line %1 is not UTF-8 text.</source>
        <translation>Zeile %1 ist kein UTF-8-Text.</translation>
    </message>
    <message>
        <source>Line %1: the year &quot;%2&quot; is none of 1987, 1987-05 or 1987-05-14.</source>
        <translation>Zeile %1: Das Jahr „%2“ hat keine der Formen 1987, 1987-05 oder 1987-05-14.</translation>
    </message>
    <message>
        <source>Line %1: the players &quot;%2&quot; are neither a number like 2 nor a range like 1-4.</source>
        <translation>Zeile %1: Die Spieler „%2“ sind weder eine Zahl wie 2 noch ein Bereich wie 1-4.</translation>
    </message>
</context>
<context>
    <name>vdz::GameLaunch</name>
    <message>
        <source>Could not start %1: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>The game %1 %2 soon after it started.</source>
        <translation>Das Spiel %1 %2 kurz nach dem Start.</translation>
    </message>
    <message>
        <source>It wrote nothing.</source>
        <translation>Es hat nichts ausgegeben.</translation>
    </message>
    <message>
        <source>Its last lines:
%1</source>
        <translation>Seine letzten Zeilen:
%1</translation>
    </message>
    <message>
        <source>The whole output is in %1</source>
        <translation>Die ganze Ausgabe steht in %1</translation>
    </message>
    <message>
        <source>Then %1 starts.</source>
        <translation>Danach startet %1.</translation>
    </message>
    <message>
        <source>Starting %1...</source>
        <translation>%1 wird gestartet...</translation>
    </message>
    <message>
        <source>Starting the emulator...</source>
        <translation>Der Emulator wird gestartet...</translation>
    </message>
    <message>
        <source>Then the emulator starts.</source>
        <translation>Danach startet der Emulator.</translation>
    </message>
</context>
<context>
    <name>vdz::GameListView</name>
    <message>
        <source>Own options: %1</source>
        <translation>Eigene Optionen: %1</translation>
    </message>
</context>
<context>
    <name>vdz::GameOrderModel</name>
    <message>
        <source>%1, favourite</source>
        <translation>%1, Favorit</translation>
    </message>
    <message>
        <source>%1, own options</source>
        <translation>%1, eigene Optionen</translation>
    </message>
</context>
<context>
    <name>vdz::LaunchBanner</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>vdz::WinePreparation</name>
    <message>
        <source>Wine cannot be prepared in %1: %2</source>
        <translation>Wine kann in %1 nicht vorbereitet werden: %2</translation>
    </message>
    <message>
        <source>Wine could not prepare %1: wineboot %2.

%3

The whole output is in %4</source>
        <translation>Wine konnte %1 nicht vorbereiten: wineboot %2.

%3

Die ganze Ausgabe steht in %4</translation>
    </message>
    <message>
        <source>It wrote nothing.</source>
        <translation>Es hat nichts ausgegeben.</translation>
    </message>
    <message>
        <source>Preparing Wine for the emulator, once only...</source>
        <translation>Wine wird für den Emulator vorbereitet, nur dieses eine Mal...</translation>
    </message>
</context>
<context>
    <name>vdz::frmAbout</name>
    <message>
        <source>About Vadodozav Games ...</source>
        <translation>Über Vadodozav Games...</translation>
    </message>
    <message>
        <source>Vadodozav logo</source>
        <translation>Vadodozav-Logo</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Erstellt von</translation>
    </message>
    <message>
        <source>Vadodozav team</source>
        <translation>Vadodozav-Team</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>vdz::frmGameOptions</name>
    <message>
        <source>Game Options - %1</source>
        <translation>Spieloptionen - %1</translation>
    </message>
    <message>
        <source>Use Global</source>
        <translation>Wie global</translation>
    </message>
    <message>
        <source>Use Global for %1</source>
        <translation>Global verwenden für %1</translation>
    </message>
    <message>
        <source>Use Global for All</source>
        <translation>Alle wie global</translation>
    </message>
    <message>
        <source>Command Line</source>
        <translation>Befehlszeile</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>vdz::frmMain</name>
    <message>
        <source>Arvoline. The ultimate game collection</source>
        <translation>Arvoline. Die ultimative Spielesammlung</translation>
    </message>
    <message>
        <source>Vadodozav logo</source>
        <translation>Vadodozav-Logo</translation>
    </message>
    <message>
        <source>Available Games:</source>
        <translation>Verfügbare Spiele:</translation>
    </message>
    <message>
        <source>Available Games</source>
        <translation>Verfügbare Spiele</translation>
    </message>
    <message>
        <source>Preview Of The Game</source>
        <translation>Vorschau des Spiels</translation>
    </message>
    <message>
        <source>PREVIEW NOT AVAILABLE</source>
        <translation>KEINE VORSCHAU</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Play Game</source>
        <translation>Spiel s&amp;pielen</translation>
    </message>
    <message>
        <source>&amp;Stop Game</source>
        <translation>Spiel &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Find Game...</source>
        <translation>Spiel &amp;suchen...</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Optionen...</translation>
    </message>
    <message>
        <source>&amp;Game Options...</source>
        <translation>&amp;Spieloptionen ...</translation>
    </message>
    <message>
        <source>&amp;Games With Own Options</source>
        <translation>Spiele mit &amp;eigenen Optionen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>F&amp;avourite</source>
        <translation>F&amp;avorit</translation>
    </message>
    <message>
        <source>Play His&amp;tory...</source>
        <translation>Spiel&amp;verlauf ...</translation>
    </message>
    <message>
        <source>Forget Play &amp;History...</source>
        <translation>Spiel&amp;verlauf vergessen...</translation>
    </message>
    <message>
        <source>Forget All Play Histor&amp;y...</source>
        <translation>&amp;Gesamten Spielverlauf vergessen...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Favourites &amp;Only</source>
        <translation>&amp;Nur Favoriten</translation>
    </message>
    <message>
        <source>Forget when and how long %1 was played? It stays a favourite if it is one.</source>
        <translation>Vergessen, wann und wie lange %1 gespielt wurde? Ein Favorit bleibt Favorit.</translation>
    </message>
    <message>
        <source>Forget when and how long every game was played?</source>
        <translation>Vergessen, wann und wie lange jedes Spiel gespielt wurde?</translation>
    </message>
    <message>
        <source>Clear the favourites too</source>
        <translation>Auch die Favoriten entfernen</translation>
    </message>
    <message>
        <source>Sort by &amp;Name</source>
        <translation>Nach &amp;Name sortieren</translation>
    </message>
    <message>
        <source>Sort by &amp;Last Played</source>
        <translation>Nach &amp;zuletzt gespielt sortieren</translation>
    </message>
    <message>
        <source>Sort by &amp;Most Played</source>
        <translation>Nach &amp;meistgespielt sortieren</translation>
    </message>
    <message>
        <source>&amp;Favourites First</source>
        <translation>&amp;Favoriten zuerst</translation>
    </message>
    <message>
        <source>Sort by &amp;Year</source>
        <translation>Nach &amp;Jahr sortieren</translation>
    </message>
    <message>
        <source>Game &amp;Information...</source>
        <translation>Spiel&amp;informationen...</translation>
    </message>
    <message>
        <source>Game Information Problems</source>
        <translation>Probleme mit den Spielinformationen</translation>
    </message>
    <message>
        <source>Show &amp;Titles</source>
        <translation>&amp;Titel anzeigen</translation>
    </message>
    <message>
        <source>%1 is running</source>
        <translation>%1 läuft</translation>
    </message>
    <message>
        <source>Big Screen</source>
        <translation>Großbildschirm</translation>
    </message>
    <message>
        <source>Back+Start (hold)</source>
        <translation>Back+Start (halten)</translation>
    </message>
</context>
<context>
    <name>vdz::frmOptions</name>
    <message>
        <source>The options file &quot;%1&quot; could not be opened: %2.
Default options are shown; they cannot be saved.</source>
        <translation>Die Optionsdatei „%1“ konnte nicht geöffnet werden: %2.
Die Standardoptionen werden gezeigt; sie können nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Error in loading options.Default options will be loaded instead</source>
        <translation>Fehler beim Laden der Optionen. Stattdessen werden die Standardoptionen geladen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Nordtsc</source>
        <translation>Nordtsc</translation>
    </message>
    <message>
        <source>VSync</source>
        <translation>VSync</translation>
    </message>
    <message>
        <source>Joystic:</source>
        <translation>Joystick:</translation>
    </message>
    <message>
        <source>Joystic</source>
        <translation>Joystick</translation>
    </message>
    <message>
        <source>Game Path</source>
        <translation>Spielpfad</translation>
    </message>
    <message>
        <source>Horizontal Resolution</source>
        <translation>Horizontale Auflösung</translation>
    </message>
    <message>
        <source>Vertical Resolution</source>
        <translation>Vertikale Auflösung</translation>
    </message>
    <message>
        <source>Reg Speed </source>
        <translation>Reg-Tempo </translation>
    </message>
    <message>
        <source>Sampling Rate of Sound</source>
        <translation>Abtastrate des Tons</translation>
    </message>
    <message>
        <source>SoundCard </source>
        <translation>Soundkarte </translation>
    </message>
    <message>
        <source>Skip Frames</source>
        <translation>Bilder auslassen</translation>
    </message>
    <message>
        <source>Int</source>
        <translation>Int</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Silence</source>
        <translation>Stille</translation>
    </message>
    <message>
        <source>Sound Blaster</source>
        <translation>Sound Blaster</translation>
    </message>
    <message>
        <source>Sound Blaster AWE</source>
        <translation>Sound Blaster AWE</translation>
    </message>
    <message>
        <source>Pro Audio Spectrum</source>
        <translation>Pro Audio Spectrum</translation>
    </message>
    <message>
        <source>Ultrasound Nax (CS4231 Codec)</source>
        <translation>Ultrasound Nax (CS4231 Codec)</translation>
    </message>
    <message>
        <source>Ultrasound</source>
        <translation>Ultrasound</translation>
    </message>
    <message>
        <source>Windows Sound System</source>
        <translation>Windows Sound System</translation>
    </message>
    <message>
        <source>Ensoniq Sound Scape</source>
        <translation>Ensoniq Sound Scape</translation>
    </message>
    <message>
        <source>Horizontal Resolution must be a number from -32768 to 32767</source>
        <translation>Die horizontale Auflösung muss eine Zahl von -32768 bis 32767 sein</translation>
    </message>
    <message>
        <source>Vertical Resolution must be a number from -32768 to 32767</source>
        <translation>Die vertikale Auflösung muss eine Zahl von -32768 bis 32767 sein</translation>
    </message>
    <message>
        <source>RegSpeed Value is between 500 and 2147483647</source>
        <translation>Der RegSpeed-Wert liegt zwischen 500 und 2147483647</translation>
    </message>
    <message>
        <source>The options cannot be saved: the options file &quot;%1&quot; could not be opened (%2).</source>
        <translation>Die Optionen können nicht gespeichert werden: die Optionsdatei „%1“ konnte nicht geöffnet werden (%2).</translation>
    </message>
    <message>
        <source>The options could not be saved to &quot;%1&quot;: %2</source>
        <translation>Die Optionen konnten nicht in „%1“ gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The emulator path %1 does not answer.</source>
        <translation>Der Emulatorpfad %1 antwortet nicht.</translation>
    </message>
    <message>
        <source>Please find where the path of arvoline games is:</source>
        <translation>Bitte suchen Sie, wo der Pfad der Arvoline-Spiele ist:</translation>
    </message>
    <message>
        <source>Please enter only numbers</source>
        <translation>Bitte nur Ziffern eingeben</translation>
    </message>
    <message>
        <source>Screen Synchronization Enabled</source>
        <translation>Bildsynchronisation eingeschaltet</translation>
    </message>
    <message>
        <source>Screen Synchronization Disabled</source>
        <translation>Bildsynchronisation ausgeschaltet</translation>
    </message>
    <message>
        <source>Joystic Enabled</source>
        <translation>Joystick eingeschaltet</translation>
    </message>
    <message>
        <source>Joystic Disabled</source>
        <translation>Joystick ausgeschaltet</translation>
    </message>
    <message>
        <source>Vadodozav logo</source>
        <translation>Vadodozav-Logo</translation>
    </message>
    <message>
        <source>VSync state</source>
        <translation>VSync-Zustand</translation>
    </message>
    <message>
        <source>Joystick state</source>
        <translation>Joystick-Zustand</translation>
    </message>
    <message>
        <source>Reg Speed</source>
        <translation>Reg-Tempo</translation>
    </message>
    <message>
        <source>SoundCard</source>
        <translation>Soundkarte</translation>
    </message>
</context>
<context>
    <name>vdz::frmPlayHistory</name>
    <message>
        <source>Play History of %1</source>
        <translation>Spielverlauf von %1</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Sitzungen</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>How it ended</source>
        <translation>Wie es endete</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>&amp;Löschen ...</translation>
    </message>
    <message>
        <source>ended</source>
        <translation>beendet</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>gestoppt</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>ended with the catalog</source>
        <translation>mit dem Katalog beendet</translation>
    </message>
    <message>
        <source>Not played yet</source>
        <translation>Noch nicht gespielt</translation>
    </message>
    <message>
        <source>Delete this session of %1? Its time goes from the totals.</source>
        <translation>Diese Sitzung von %1 löschen? Ihre Zeit geht von der Summe ab.</translation>
    </message>
    <message>
        <source>Delete these %1 sessions of %2? Their time goes from the totals.</source>
        <translation>Diese %1 Sitzungen von %2 löschen? Ihre Zeit geht von der Summe ab.</translation>
    </message>
</context>
</TS>
