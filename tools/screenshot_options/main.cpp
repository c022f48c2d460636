// Shows the Options dialog and saves a screenshot of the screen around it.
//   screenshot_options <program-folder> <output.png> [defaults|greyed|game]
// "defaults" leaves an empty options file in the folder; "greyed" stores one
// whose VSync state is the greyed 2; "game" shows Game Options for a game with
// two values of its own over the defaults (the options file is left alone). Run on a real display (an X server such as
// Xvfb with a window manager) to see the window frame.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/production_services.h"
#include "app/translation.h"
#include "options/launch_command.h"
#include "options/options_file.h"
#include "options_dialog/frm_game_options.h"
#include "options_dialog/frm_options.h"
#include "platform/qt/focus_style.h"

namespace {

bool storeOptions(const std::filesystem::path& folder, bool greyed)
{
    std::vector<unsigned char> bytes;
    if (greyed) {
        vdz::OptionsRecord record;
        record.Path = "/HOME/PLAYER/GAMES/ARVOLINE/ARVOLINE.EXE";
        record.Vsync = 2;
        record.Rx = 640;
        record.Ry = 480;
        record.RegSpeed = 15000;
        record.SampleRate = 2;
        record.SoundCard = 4;
        record.Frames = 1;
        record.Int = 59;
        record.Switches = " -RX 640";
        bytes = vdz::OptionsFormat::overlay({}, record);
    }
    std::ofstream out(folder / std::string(vdz::OptionsFile::kFileName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // In the user's language, as the program is: LANGUAGE=de shows the German texts.
    vdz::Translation::install(app);
    vdz::FocusStyle::install();
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_options <program-folder> <output.png> [defaults|greyed|game]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const QString output = QString::fromLocal8Bit(argv[2]);
    const bool greyed = argc > 3 && QByteArray(argv[3]) == "greyed";
    const bool game = argc > 3 && QByteArray(argv[3]) == "game";
    if (!game && !storeOptions(folder, greyed)) {
        std::fprintf(stderr, "cannot write the options file in %s\n", argv[1]);
        return 1;
    }

    const vdz::ProductionServices production(folder);
    const vdz::Services& services = production.services();
    std::unique_ptr<QDialog> shown;
    if (game) {
        vdz::OptionsRecord global = vdz::OptionsRecord::defaults();
        global.Switches = vdz::SwitchSettings::of(global).switchString();
        vdz::OwnSwitches own;
        own.values = {{vdz::OwnSwitches::Field::Rx, "640"}, {vdz::OwnSwitches::Field::Vsync, "1"}};
        shown = std::make_unique<vdz::frmGameOptions>(
            services, QStringLiteral("ROCKET01.GCS"), global, global.Switches, own, [](const std::string& switches) {
                QStringList words{QStringLiteral("/home/player/Arvoline/arvoline.exe")};
                for (const std::string& word : vdz::LaunchCommand::argumentsOf("ROCKET01.GCS", switches))
                    words.append(QString::fromStdString(word));
                return words.join(QLatin1Char(' '));
            });
    } else {
        shown = std::make_unique<vdz::frmOptions>(services, vdz::OptionsLoad::read(folder));
    }
    QDialog& dialog = *shown;
    dialog.move(dialog.screen()->availableGeometry().center() - dialog.rect().center());
    dialog.show();

    int status = 1;
    QTimer::singleShot(800, &app, [&] {
        const QRect area = dialog.frameGeometry().adjusted(-8, -8, 8, 8);
        const QPixmap shot = dialog.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        if (shot.save(output)) {
            std::printf("%s\n", qPrintable(output));
            status = 0;
        } else {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(output));
        }
        app.quit();
    });
    app.exec();
    return status;
}
