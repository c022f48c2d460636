// Lays out the demo collection: the demo emulator as arvoline.exe, a handful of
// games in mixed letter case and preview pictures for most of them.
//   make_demo <output-folder> <demo-emulator-binary>
#include "preview_painter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

struct DemoGame {
    const char* file;
    const char* title;
    const char* preview;  // nullptr: the game has no picture
    QRgb sky;
    QRgb ground;
};

// Previews are named from the first six letters of the game's file name.
constexpr DemoGame kGames[] = {
    {"ROCKET01.GCS", "Rocket Ride I", "ROCKET00.BMP", 0x2a4d9b, 0x3b2f2f},
    {"rocket02.gcs", "Rocket Ride II", nullptr, 0, 0},  // shares ROCKET00.BMP on purpose, as the readme says
    {"Caverns.gcs", "Caverns", "cavern00.bmp", 0x5b3a7a, 0x2d2438},
    {"TANKDUEL.GCS", "Tank Duel", "TankDu00.bmp", 0xb86b2e, 0x4f6b2a},
    {"puzzle2.gcs", "Puzzle 2", "PUZZLE00.BMP", 0x1f7a74, 0x17443f},
    {"BLOCKS10.GCS", "Blocks 10", "Blocks00.BMP", 0x7a1f4d, 0x3f1730},
    {"Orbiter.Gcs", "Orbiter", nullptr, 0, 0},  // no picture at all
    {"SEA WOLF.GCS", "Sea Wolf", "SEA WO00.BMP", 0x1b5e9e, 0x0d2f4f},
};

// The games' information, as a person would write it; Orbiter has none, so
// the list shows it by its file name.
constexpr const char kGameInformation[] = R"(# Game information for the demo collection: titles, years and more.
# A record begins with "file:"; a value goes on in lines that begin with a blank.

file: ROCKET01.GCS
title: Rocket Ride I
year: 1986
developer: Lumen Bay
publisher: Northwind Soft
genre: Action
players: 1
description: Steer the rocket through the canyon.
  Mind the fuel.

file: ROCKET02.GCS
title: Rocket Ride II
year: 1988-03
developer: Lumen Bay
publisher: Northwind Soft
genre: Action
players: 1-2
description: The canyon again, now with a friend.

file: CAVERNS.GCS
title: The Caverns
sort-title: Caverns
year: 1987-05-14
developer: Deepcut
genre: Adventure
players: 1
description: Find the way out of the caverns.
  .
  Each cave has one key.

file: TANKDUEL.GCS
title: Tank Duel
year: 1990
developer: Kiln Works
publisher: Kiln Works
genre: Strategy
players: 2
x-demo-note: keys of one's own are kept

file: PUZZLE2.GCS
title: Puzzle 2
year: 1991
genre: Puzzle
players: 1

file: BLOCKS10.GCS
title: Blocks 10
year: 1989
developer: Kiln Works
genre: Puzzle
players: 1-4
description: Stack the falling blocks; clear the lines.

file: SEA WOLF.GCS
title: Sea Wolf
year: 1985
publisher: Northwind Soft
genre: Simulation
players: 1
)";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo <output-folder> <demo-emulator-binary>\n");
        return 2;
    }
    const QDir out(QFile::decodeName(argv[1]));
    const QString folder = out.filePath(QStringLiteral("Arvoline"));
    if (!QDir().mkpath(folder))
        return 1;
    const QString emulator = folder + QStringLiteral("/arvoline.exe");
    QFile::remove(emulator);
    if (!QFile::copy(QFile::decodeName(argv[2]), emulator))
        return 1;
    QFile::setPermissions(emulator, QFile::permissions(emulator) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);

    // Games and pictures of an earlier layout go, so the folder holds these only.
    const QDir existing(folder, {}, QDir::Name, QDir::Files);
    for (const QString& name : existing.entryList({QStringLiteral("*.gcs"), QStringLiteral("*.bmp")}))
        QFile::remove(existing.filePath(name));

    int seed = 1;
    for (const DemoGame& game : kGames) {
        const QByteArray content = QByteArrayLiteral("Demo game for the Vadodozav catalog: ") + game.title + '\n';
        if (!writeFile(folder + QLatin1Char('/') + QLatin1String(game.file), content))
            return 1;
        if (game.preview) {
            const QImage picture =
                PreviewPainter::paint(QLatin1String(game.title), QColor(game.sky), QColor(game.ground), seed++);
            if (!picture.save(folder + QLatin1Char('/') + QLatin1String(game.preview), "BMP"))
                return 1;
        }
    }
    if (!writeFile(folder + QStringLiteral("/vadodozav-games.txt"), QByteArray(kGameInformation)))
        return 1;
    writeFile(folder + QStringLiteral("/readme.txt"),
              "A demo collection. Point the Options dialog's Game Path at arvoline.exe in this folder.\n"
              "\n"
              "A game shows the picture named after the first six letters of its file name\n"
              "and 00.BMP. Rocket Ride I (ROCKET01.GCS) and Rocket Ride II (rocket02.gcs)\n"
              "share ROCKET00.BMP on purpose, to show that rule; Orbiter has no picture.\n"
              "\n"
              "vadodozav-games.txt gives the games' titles, years and more (View, Show Titles,\n"
              "Ctrl+T, shows them); Orbiter has no record there, so it shows its file name.\n");
    return 0;
}
