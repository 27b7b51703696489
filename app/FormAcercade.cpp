#include "app/FormAcercade.h"

#include "core/ConstantesPrograma.h"
#include "core/Fechas.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The release date of this build.
QDate Fecha_Publicacion()
{
    return QDate::fromString(QStringLiteral(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
}

}  // namespace

TFormAcercade::TFormAcercade(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormAcercade"));
    setWindowTitle(QStringLiteral("About %1").arg(Nombre_Programa(true)));
    auto *capa = new QVBoxLayout(this);
    auto *icono = new QLabel(this);
    icono->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    icono->setAlignment(Qt::AlignCenter);
    auto *nombre = new QLabel(QStringLiteral("<b>%1</b>").arg(Nombre_Programa(true)), this);
    nombre->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Version %1").arg(Texto_Version()), this);
    version->setObjectName(QStringLiteral("LblVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto *fecha = new QLabel(Fecha_Corta(Fecha_Publicacion(), false), this);
    fecha->setAlignment(Qt::AlignCenter);
    auto *botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    for (QWidget *w : {static_cast<QWidget *>(icono), static_cast<QWidget *>(nombre), static_cast<QWidget *>(version),
                       static_cast<QWidget *>(fecha), static_cast<QWidget *>(botones)})
        capa->addWidget(w);
}
