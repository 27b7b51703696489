/*
 * Opens a calculator from a button. When a line edit is attached, a click opens a modal calculator
 * placed next to the button and started on the edit's text, and an accepted result is written back
 * into the edit. Without one, a single non-modal, always-on-top calculator is created on first
 * use, centred on the screen, and shown again on later clicks.
 */
#include "tools/BotonCalculadora.h"

#include "core/ConstantesPrograma.h"
#include "tools/FmCalculadora.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>

tBotonCalculadora::tBotonCalculadora(QWidget *parent)
    : tBotonEdit(parent)
{
    setObjectName(QStringLiteral("BtnCalculadora"));
    setToolTip(QStringLiteral("Open the calculator"));
    setIcon(QIcon::fromTheme(QStringLiteral("accessories-calculator"),
                             style()->standardIcon(QStyle::SP_ComputerIcon)));
    connect(this, &QToolButton::clicked, this, &tBotonCalculadora::Abrir);
}

void tBotonCalculadora::Abrir()
{
    // Edit_Texto is null when no edit is attached or it is not a line edit.
    if (Edit_Texto())
        Abrir_Ligada();
    else
        Abrir_Libre();
}

void tBotonCalculadora::Abrir_Ligada()
{
    // Nothing opens if the edit cannot take focus, for example when it is disabled.
    if (!Enfocar_Edit())
        return;
    TFmCalculadora calculadora(true, this);
    if (!Titulo().isEmpty())
        calculadora.setWindowTitle(Titulo());
    calculadora.Poner_Info(m_info);
    calculadora.Poner_Valor_Inicial(Edit_Texto()->text());
    calculadora.adjustSize();
    // Posicion places the calculator relative to the button's global rectangle within the screen's
    // available area; with no screen at all, an empty area is passed.
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect boton(mapToGlobal(QPoint(0, 0)), size());
    calculadora.move(TFmCalculadora::Posicion(boton, calculadora.frameGeometry().size(),
                                              pantalla ? pantalla->availableGeometry() : QRect()));
    // The edit is looked up again after the modal loop, since it may have gone away meanwhile.
    if (calculadora.exec() == QDialog::Accepted && Edit_Texto())
        Edit_Texto()->setText(calculadora.Resultado());
}

void tBotonCalculadora::Abrir_Libre()
{
    // Created once, as a child of the top-level window, and reused afterwards; it is centred only
    // on creation, so later opens keep wherever the user moved it.
    if (!m_libre) {
        m_libre = new TFmCalculadora(false, window());
        m_libre->setWindowFlag(Qt::WindowStaysOnTopHint);
        m_libre->setModal(false);
        m_libre->setWindowTitle(QStringLiteral("Calculator - %1").arg(Nombre_Producto()));
        m_libre->Poner_Info(m_info);
        m_libre->adjustSize();
        if (const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect marco = m_libre->frameGeometry();
            marco.moveCenter(pantalla->availableGeometry().center());
            m_libre->move(marco.topLeft());
        }
    }
    m_libre->show();
    m_libre->raise();
    m_libre->activateWindow();
}
