// The decoding of input files: UTF-8 or Windows-1251, any line ends.
#include "fuzz_common.h"
#include "text/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kvadrel;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const PaneText pane = PaneFromFile(bytes);
    // Only CR LF ends a line in the pane's text.
    const QString text = pane.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if ((text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))
            || (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')))
            __builtin_trap();
    }
    // Saved and opened again, the pane keeps its text (and one more line end).
    const QByteArray saved = FileFromPane(text, pane.encoding);
    if (PaneFromFile(saved).text != text + QStringLiteral("\r\n") && !text.isEmpty())
        __builtin_trap();
    ProposedFileName(text);
    ProposedWaypointFile(text);
    return 0;
}
