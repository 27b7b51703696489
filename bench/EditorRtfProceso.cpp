// The word processor as one process for bench_editor_rtf: opens an RTF file
// in the editor window, scrolls to its end with the view painted, saves it
// under another name and quits.
//
//   kq_editor_rtf IN.rtf OUT.rtf

#include "documents/FormEditarDocRtf.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    TFormEditarDocRtf editor(EditMode::Editar, nullptr, QString(), QString(), false);
    editor.Abrir_Visor_Pdf(false);
    editor.show();
    QApplication::processEvents();
    if (!editor.Abrir_Fichero(QString::fromLocal8Bit(argv[1])))
        return 1;
    QApplication::processEvents();
    editor.Texto()->moveCursor(QTextCursor::End);
    editor.Texto()->ensureCursorVisible();
    editor.Texto()->verticalScrollBar()->setValue(editor.Texto()->verticalScrollBar()->maximum());
    editor.Texto()->viewport()->repaint();
    if (!editor.Guardar_Como(QString::fromLocal8Bit(argv[2])))
        return 1;
    editor.close();
    return 0;
}
