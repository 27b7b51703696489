/*
 * Prepares edits by handing them to the shared tClaseAux instance, which holds their key, time and
 * focus handlers, and checks number texts, telling the user when one fails. Preparar_Edit_Hora
 * sets a mask and a fixed width before attaching its handler.
 */
#include "widgets/UtilEdits.h"

#include "core/ConvencionesFecha.h"
#include "widgets/Avisos.h"
#include "widgets/ClaseAux.h"
#include "widgets/OpcionesVisuales.h"
#include "widgets/UtilControles.h"
#include "widgets/ValidacionEntrada.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>

void Preparar_Edit_Numerico(QLineEdit *edit, int decimales, bool conSigno)
{
    // Both settings share one tag: 2 decimals signed gives 12; the key filter reads decimals as
    // tag % 10 and the sign as tag ≥ 10, so decimals must stay below 10.
    tClaseAux::Instancia().Atender_Numerico(edit, decimales + (conSigno ? 10 : 0));
}

void Preparar_Edit_Hora(QLineEdit *edit)
{
    // An edit that already has a mask keeps it and its width; the handler is attached either way.
    if (edit->inputMask().isEmpty()) {
        const TOpcionesVisuales &op = Opciones_Visuales();
        QString muestra = QStringLiteral("HH:MM  ");
        if (Convenciones_Fecha().fHora12) {
            // The AM/PM part is as wide as the longer text, and the sample adds that many wide
            // letters plus a blank so the fixed width fits it, with the frame added on both sides.
            const int letras = std::max(op.TextoAM.size(), op.TextoPM.size());
            edit->setInputMask(Mascara_Hora12(letras));
            muestra += QString(letras, QLatin1Char('M')) + QLatin1Char(' ');
        } else {
            edit->setInputMask(kMascaraHora24);
        }
        const int marco = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(muestra) + 2 * marco);
    }
    tClaseAux::Instancia().Atender_Hora(edit);
}

void Instalar_Resalte_Foco(QWidget *contenedor)
{
    for (QWidget *w : contenedor->findChildren<QWidget *>()) {
        if (Es_Control_Interno(w))
            continue;  // the combo or spin box itself is highlighted
        const bool candidato = qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractItemView *>(w);
        if (candidato)
            tClaseAux::Instancia().Atender_Foco(w);
    }
}

bool Validar_Real(const QString &texto)
{
    bool ok = texto.isEmpty();
    // QLocale() is the default locale, so the decimal separator follows it; empty text passes
    // without parsing.
    if (!ok)
        QLocale().toDouble(texto, &ok);
    if (!ok)
        Avisar(QStringLiteral("Error"), QStringLiteral("\"%1\" is not a valid floating point value").arg(texto), 2);
    return ok;
}

bool Validar_Entero(const QString &texto)
{
    bool ok = texto.isEmpty();
    if (!ok)
        texto.trimmed().toInt(&ok);
    if (!ok)
        Avisar(QStringLiteral("Error"), QStringLiteral("\"%1\" is not a valid integer value").arg(texto), 2);
    return ok;
}

bool Ultima_Validacion_Correcta()
{
    return tClaseAux::Instancia().Leer_Validacion();
}
