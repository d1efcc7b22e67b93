// SPDX-License-Identifier: MIT
// Where the Linux build does something its own way rather than Qt's, to keep
// the program's memory in play near a bare Qt window's (QtFootprint.cpp says
// what each must keep true).
#pragma once

class QIcon;
class QIODevice;
class QImage;
class QString;
class QPainter;
class QStyle;

namespace tk::qt {

// Fusion, Qt's own style, drawing its frames and overflow button itself.
QStyle* plainFusion();

// The window icon, read from the Windows icon built into the program.
QIcon windowIcon();

// Draws a picture of few colours at the painter's top-left corner.
void drawOnThisThread(QPainter& painter, const QImage& image);

// Qt keeps no image of what its style draws.
void keepNoStyleImages();

// One of the formats Qt reads itself, read without loading (and keeping in
// memory) every image plugin on the system to ask it first.
QImage builtInImage(QIODevice* file, const char* format);
QImage builtInImage(const QString& file, const char* format);

} // namespace tk::qt
