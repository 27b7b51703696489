/*
 * Edits the refresh interval stored in the first BdRedConfig row: the constructor reads it into a
 * spin box and accept writes it back, keeping the dialog open on a database error.
 */
#include "admin/TFormConfigOpciones.h"

#include "core/Excepciones.h"
#include "engine/Sesion.h"
#include "widgets/Avisos.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TFormConfigOpciones::TFormConfigOpciones(Sesion &sesion, QWidget *parent) : QDialog(parent), sesion_(sesion)
{
    setWindowTitle(QStringLiteral("Opciones"));
    int segundos = 30;
    try {
        const ResultadoSql r = sesion_.Ejecutar(QStringLiteral("select NumSegRefresco from BdRedConfig order by IdRegistro"));
        // With no row, or a value of zero or less, the shown value stays 30; a value above 99 is
        // clamped by the spin box range.
        if (!r.filas.isEmpty() && r.filas[0].value(0).toInt() > 0)
            segundos = r.filas[0].value(0).toInt();
    } catch (const EKwe &e) {
        Avisar(windowTitle(), e.Mensaje(), 0);
    }
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("I&ntervalo de tiempo que debe transcurrir para actualizar las bases de datos del "
                                           "programa con los datos del servidor"), this));
    SegundosEdit = new QSpinBox(this);
    SegundosEdit->setRange(1, 99);
    SegundosEdit->setSuffix(QStringLiteral(" segundos"));
    SegundosEdit->setValue(segundos);
    l->addWidget(SegundosEdit);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(botones, &QDialogButtonBox::accepted, this, &TFormConfigOpciones::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &TFormConfigOpciones::reject);
    l->addWidget(botones);
}

int TFormConfigOpciones::Segundos_Validos(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // For example "abc" gives 30, "0" and "-5" give 1, and " 45 " gives 45.
    return !ok ? 30 : std::max(n, 1);
}

void TFormConfigOpciones::accept()
{
    try {
        // The row with the lowest IdRegistro is the one the constructor read first; cleanText
        // gives the number without the suffix.
        sesion_.Ejecutar(QStringLiteral("update BdRedConfig set NumSegRefresco = ? where IdRegistro = "
                                        "(select min(IdRegistro) from BdRedConfig)"),
                         {Segundos_Validos(SegundosEdit->cleanText())});
    } catch (const EKwe &e) {
        Avisar(windowTitle(), e.Mensaje(), 0);
        return;
    }
    QDialog::accept();
}
