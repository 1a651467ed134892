#pragma once

#include "text/text_decoding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// Point-list files and the panes that show them.

namespace kvadrel {

struct PaneText
{
    QString text; // lines each ended by CR LF, tabs as two blanks
    FileEncoding encoding = FileEncoding::Cp1251;
};

// A file's bytes as the input pane takes them: UTF-8 when the bytes start
// with a byte-order mark or are valid UTF-8, otherwise Windows-1251; LF, CR
// LF and lone CR all end lines; every line is followed by CR LF.
PaneText PaneFromFile(QByteArrayView bytes);

// The bytes a pane is saved as: its text followed by CR LF, in Windows-1251
// unless the file was UTF-8, the text holds a character that Windows-1251
// cannot hold (which would otherwise be lost), or its Windows-1251 bytes would
// read back as other, UTF-8 text.
QByteArray FileFromPane(QStringView text, FileEncoding preferred);

// The file name that Save proposes for an input list: the first word of its
// first non-blank line with ".txt", or empty.
QString ProposedFileName(QStringView paneText);

// The file name that the waypoint save proposes for the list in `fileName`:
// the name without its extension, also when a folder holds a dot
// (C:\my.data\points.txt gives C:\my.data\points); the whole name when it has
// no "." the rule can use.
QString ProposedWaypointFile(QStringView fileName);

} // namespace kvadrel
