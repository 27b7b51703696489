/*
 * Builds the named controls of the record editors and keeps look-up combos tied to keys rather
 * than to text. An editable look-up finds its key by matching its typed text against the list
 * (Clave_Lista), so Llenar_Lista and Poner_Lista also manage the edit text around each refill or
 * selection. Alta_Lista adds an unknown typed name through Alta_Desde_Lista, reloads the list and
 * selects the new row by its Id. The navigator and the RTF and JPEG helpers fill the editor's
 * read-only parts.
 */
#include "modules/ControlesEditor.h"

#include "engine/Sesion.h"
#include "modules/ListasAuxiliares.h"

#include "core/ReporteErrores.h"
#include "formats/rtf/LectorRtf.h"
#include "formats/rtf/PropiedadesDocRtf.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace ControlesEditor {

QPushButton *Boton(const char *nombre, const QString &texto, QWidget *padre, const QString &hint)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(hint);
    // With autoDefault off, pressing Enter in the form does not press this button.
    b->setAutoDefault(false);
    return b;
}

void Fila_Con_Botones(QFormLayout *form, const QString &etiqueta, QWidget *control, std::initializer_list<QWidget *> botones)
{
    auto *fila = new QHBoxLayout;
    // Stretch 1 gives the control the spare width while the buttons keep their own size.
    fila->addWidget(control, 1);
    for (QWidget *b : botones)
        fila->addWidget(b);
    // A row given a layout gets a label without a buddy, which shows the "&".
    auto *rotulo = new QLabel(etiqueta, control->parentWidget());
    // The label is parented to the control's parent, so it lives in the same form as the control
    // it focuses.
    rotulo->setBuddy(control);
    form->addRow(rotulo, fila);
}

void Llenar_Lista(QComboBox *combo, Sesion &sesion, const QString &sql)
{
    const QVariant clave = Clave_Lista(combo);
    // The typed text is kept only for editable combos. If the old key is not found after the
    // refill, the text is put back so the user's typing is not lost.
    const QString texto = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    for (const auto &fila : sesion.Ejecutar(sql).filas)
        combo->addItem(fila.value(1).toString(), fila.value(0));
    Poner_Lista(combo, clave);
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(texto);
}

void Poner_Lista(QComboBox *combo, const QVariant &clave)
{
    // A null key clears the selection. Editable combos also clear their text, which would
    // otherwise still name a row in Clave_Lista.
    combo->setCurrentIndex(clave.isNull() ? -1 : combo->findData(clave.toLongLong()));
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(QString());
}

QVariant Clave_Lista(const QComboBox *combo)
{
    // For editable combos the typed text decides, using a case-insensitive whole-text match. For
    // example, "ana" finds the item "Ana". Other combos use the current index.
    const int i = combo->isEditable() ? combo->findText(combo->currentText(), Qt::MatchFixedString) : combo->currentIndex();
    return i < 0 ? QVariant() : combo->itemData(i);
}

bool Alta_Lista(QWidget *owner, QComboBox *combo, TFuncion funcion, Sesion &sesion, const QString &sql)
{
    const QString texto = combo->currentText().trimmed();
    // There is nothing to add when the text is empty or already names a row, and both cases count
    // as success.
    if (texto.isEmpty() || Clave_Lista(combo).isValid())
        return true;
    const qint64 nueva = Alta_Desde_Lista(owner, funcion, texto);
    // A negative Id means no row was added. The typed text stays and false is returned.
    if (nueva < 0)
        return false;
    combo->setEditText(QString());
    Llenar_Lista(combo, sesion, sql);
    // Selects the new row by its Id after the reload has brought it into the list.
    Poner_Lista(combo, nueva);
    return true;
}

QString Sql_Lista(TFuncion funcion)
{
    // Members are read from BdMiembros without a function filter. Every other function's rows come
    // from its own table filtered by pFuncion.
    if (funcion == TFuncion::Miembros)
        return QStringLiteral("select Id, sNombre from BdMiembros order by sNombre");
    return QStringLiteral("select Id, sNombre from %1 where pFuncion = %2 order by sNombre")
        .arg(NombreTablaFuncion(funcion))
        .arg(int(funcion));
}

QWidget *Crear_Navegador(std::function<void(int)> navegar, QList<QWidget *> &botones)
{
    // The bar has no parent until the caller places it.
    auto *barra = Control<QWidget>("dxBarNavegador", nullptr);
    auto *fila = new QHBoxLayout(barra);
    fila->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *nombre, *texto, *hint;
    } kBotones[] = {{"BtnPrimero", "|<", "Primer registro"},
                    {"BtnAnterior", "<", "Registro anterior"},
                    {"BtnSiguiente", ">", "Registro siguiente"},
                    {"BtnUltimo", ">|", "Ultimo registro"}};
    int paso = 0;
    for (const auto &b : kBotones) {
        auto *boton = Control<QToolButton>(b.nombre, barra);
        boton->setText(QLatin1String(b.texto));
        boton->setToolTip(QLatin1String(b.hint));
        // `paso` is captured by value, so each button passes its own step of 0 to 3.
        QObject::connect(boton, &QToolButton::clicked, barra, [navegar, paso] { navegar(paso); });
        fila->addWidget(boton);
        // The buttons are appended to `botones` in the order first, previous, next, last, after
        // anything already in the list.
        botones << boton;
        ++paso;
    }
    fila->addStretch();
    return barra;
}

void Mostrar_Rtf(QTextEdit *vista, const QByteArray &rtf)
{
    vista->clear();
    if (rtf.isEmpty())
        return;
    TPropiedadesDocRtf props;
    // Data that is not RTF is shown as UTF-8 plain text.
    if (Es_Rtf(rtf))
        Leer_Rtf(rtf, *vista->document(), props);
    else
        vista->setPlainText(QString::fromUtf8(rtf));
}

void Mostrar_Jpeg(QLabel *imagen, QLabel *tamano, const QByteArray &jpeg)
{
    QImage img;
    // An empty field clears the picture without an error. Only non-empty data that fails to decode
    // is logged.
    if (!jpeg.isEmpty() && !img.loadFromData(jpeg))
        Registrar_Error(QStringLiteral("Error reading a picture"));
    imagen->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    // The size is the stored byte count, shown even when decoding failed.
    tamano->setText(QStringLiteral("  Image size: %1 bytes").arg(jpeg.size()));
}

}  // namespace ControlesEditor
