/*
 * Edits the four listening settings of the server's parameters file. The constructor loads the
 * file into two address fields and two port boxes, and Comprobar validates them. accept then
 * reloads the file, replaces just those four values and saves it.
 */
#include "admin/TFormConfigServidor.h"

#include "core/Ip.h"
#include "server/ParametrosServidor.h"
#include "widgets/Avisos.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

TFormConfigServidor::TFormConfigServidor(const QString &ficheroParametros, QWidget *parent)
    : QDialog(parent), fichero_(ficheroParametros)
{
    setWindowTitle(QStringLiteral("Server configuration"));
    ParametrosServidor p;
    // A failed load is reported, but the dialog still opens with whatever values the parameters
    // object holds.
    if (!p.Cargar(fichero_))
        Avisar(windowTitle(), QStringLiteral("The server configuration could not be read"), 0);
    auto *f = new QFormLayout(this);
    const auto puerto = [this](int valor) {
        auto *s = new QSpinBox(this);
        s->setRange(1, 65535);
        s->setValue(valor);
        return s;
    };
    DireccionEdit = new QLineEdit(p.direccion, this);
    // Fifteen characters fit the longest dotted IPv4 address, four three-digit groups and three
    // dots.
    DireccionEdit->setMaxLength(15);
    DireccionEdit->setPlaceholderText(QStringLiteral("All IP addresses"));
    PuertoEdit = puerto(p.puerto);
    DireccionAdminEdit = new QLineEdit(p.direccionAdmin, this);
    DireccionAdminEdit->setMaxLength(15);
    DireccionAdminEdit->setPlaceholderText(QStringLiteral("All IP addresses"));
    PuertoAdminEdit = puerto(p.puertoAdmin);
    f->addRow(QStringLiteral("Server address"), DireccionEdit);
    f->addRow(QStringLiteral("Server port"), PuertoEdit);
    f->addRow(QStringLiteral("Administration address"), DireccionAdminEdit);
    f->addRow(QStringLiteral("Administration port"), PuertoAdminEdit);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(botones, &QDialogButtonBox::accepted, this, &TFormConfigServidor::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &TFormConfigServidor::reject);
    f->addRow(botones);
}

QString TFormConfigServidor::Comprobar() const
{
    // An empty address is allowed and stands for all addresses; any other text must pass
    // Ip_Valida.
    for (const QLineEdit *e : {DireccionEdit, DireccionAdminEdit})
        if (!e->text().trimmed().isEmpty() && !Ip_Valida(e->text().trimmed()))
            return QStringLiteral("Incorrect IP address: %1").arg(e->text().trimmed());
    if (PuertoEdit->value() == PuertoAdminEdit->value())
        return QStringLiteral("The server port and the administration port must be different");
    return {};
}

void TFormConfigServidor::accept()
{
    if (const QString error = Comprobar(); !error.isEmpty()) {
        Avisar(windowTitle(), error, 2);
        return;
    }
    ParametrosServidor p;
    // Reloading first keeps the file's other parameters as they are on disk when the file is saved
    // again.
    p.Cargar(fichero_);
    p.direccion = SimplificarIp(DireccionEdit->text().trimmed());
    p.puerto = PuertoEdit->value();
    p.direccionAdmin = SimplificarIp(DireccionAdminEdit->text().trimmed());
    p.puertoAdmin = PuertoAdminEdit->value();
    // On a failed save the dialog stays open, so the typed values are not lost.
    if (!p.Guardar(fichero_)) {
        Avisar(windowTitle(), QStringLiteral("The server configuration could not be written"), 0);
        return;
    }
    QDialog::accept();
}
