#pragma once

#include "formats/report/Informe.h"
#include "widgets/tFormBase.h"

#include <QPointer>
#include <QTextDocument>

class Dataset;
class QLineEdit;
class QPlainTextEdit;

// A notes field in a large window: read when its record is browsed, edited
// when the record is being edited (the text goes back to the calling control
// and the field on close; the caller posts), searched and printed.
class TFormVerMemo : public tFormBase {
    Q_OBJECT
public:
    TFormVerMemo(QPlainTextEdit *memo, Dataset *dataset, const QString &campoMemo, const QString &campoTitulo,
                 const QString &modulo = {}, QWidget *owner = nullptr);

    static void AbrirVerMemo(QPlainTextEdit *memo, Dataset *dataset, const QString &campoMemo,
                             const QString &campoTitulo, const QString &modulo = {});

    QPlainTextEdit *Texto() const { return dbMemo_; }
    bool Editable() const { return editable_; }
    bool Cambiado() const { return cambiado_; }
    // Searches from the start (new search) or one character after the caret
    // (repeat); tells the user when nothing is found.
    bool Buscar(const QString &texto, QTextDocument::FindFlags opciones, bool repetir);
    // The text as a report, line by line.
    TInforme Informe() const;
    QString usuario; // printed in the page footer

protected:
    void Al_Mostrar() override;
    void Al_Cerrar() override;

private:
    void Dialogo_Buscar();
    void Imprimir();

    QPointer<QPlainTextEdit> memo_;
    QPointer<Dataset> dataset_;
    QString campoMemo_, campoTitulo_, modulo_;
    QPlainTextEdit *dbMemo_;
    QLineEdit *edDescripcion_;
    QString textoBuscado_;
    QTextDocument::FindFlags opciones_;
    bool editable_ = false;
    bool cargado_ = false;
    bool cambiado_ = false;
};
