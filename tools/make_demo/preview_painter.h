#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Draws a demo game's preview picture: a small scene in the game's colours with its title.
class PreviewPainter {
public:
    static QImage paint(const QString& title, QColor sky, QColor ground, int seed);
};
