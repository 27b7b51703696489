/*
 * Asks for a PDF path to save to with a Qt file dialog that starts in the folder remembered in the
 * program options. The chosen folder is stored back when it fits. The function confirms an
 * overwrite itself and returns an empty string when the user cancels or declines.
 */
#include "documents/DialogoPdf.h"

#include "core/FicheroOpciones.h"
#include "widgets/Avisos.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString Pedir_Fichero_Pdf(QWidget *padre)
{
    auto &carpetaPdf = Opciones_Programa().Registro().CarpetaPdf;
    QFileDialog dialogo(padre, QStringLiteral("Select a PDF file"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilter(QStringLiteral("*.pdf"));
    dialogo.setDefaultSuffix(QStringLiteral("pdf"));
    // The dialog's own overwrite prompt is turned off because the existing-file question below
    // takes its place.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    // An empty remembered folder, or one that no longer exists, leaves the dialog in its default
    // directory.
    if (QDir(carpetaPdf.Texto()).exists() && !carpetaPdf.Texto().isEmpty())
        dialogo.setDirectory(carpetaPdf.Texto());
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    const QString fichero = dialogo.selectedFiles().first();
    const QString carpeta = QFileInfo(fichero).absolutePath();
    // A folder cut to the field's length would name another one: keep the old.
    if (carpeta.size() <= 255)
        carpetaPdf = carpeta;
    // The folder is already remembered by this point, so declining the overwrite still keeps it.
    if (QFileInfo::exists(fichero)
        && !Preguntar(QString(),
                      QStringLiteral("The selected PDF file already exists:\r%1\r\rDo you want to save the report in "
                                     "this PDF file?")
                          .arg(fichero),
                      false, 0, 3))
        return QString();
    return fichero;
}
