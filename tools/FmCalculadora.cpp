/*
 * Builds the calculator dialog around a TCalculadora and keeps its labels and buttons in step with
 * it. Keypad buttons, Backspace, typed characters and pastes run through Ejecutar. Ejecutar
 * catches std::exception from the calculator and then calls Refrescar, which copies the
 * calculator's panels, register indicators, conversion titles and enabled states into the widgets.
 * Enter is handled at key release, where Intro either computes or, when it returns true, clicks
 * Enviar to accept the dialog. Posicion is a separate helper that places a window of a given size
 * on a screen next to a button.
 */
#include "tools/FmCalculadora.h"

#include "core/ReporteErrores.h"
#include "widgets/Avisos.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

QLabel *Panel(QWidget *padre, const char *nombre, Qt::Alignment alineacion)
{
    auto *panel = new QLabel(padre);
    panel->setObjectName(QLatin1String(nombre));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(alineacion | Qt::AlignVCenter);
    // Sets the panels' common look: a sunken frame, vertical centring and a minimum height of 22.
    panel->setMinimumHeight(22);
    return panel;
}

} // namespace

TFmCalculadora::TFmCalculadora(bool ligada, QWidget *parent)
    : QDialog(parent)
    , ligada_(ligada)
{
    setObjectName(QStringLiteral("FmCalculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    calculadora_.Poner_Ligada(ligada);
    // The calculator reports errors through this callback and never shows them itself.
    calculadora_.Poner_Aviso([](const QString &texto) { Avisar(QString(), texto, 0); });
    Crear_Disposicion();
    // Must follow Crear_Disposicion, since Refrescar writes to the labels, buttons and copy action
    // it creates.
    Refrescar();
}

QPushButton *TFmCalculadora::Boton(const char *nombre, const QString &texto, const QString &pista,
                                   std::function<void()> accion)
{
    auto *boton = new QPushButton(texto, this);
    boton->setObjectName(QLatin1String(nombre));
    boton->setToolTip(pista);
    // Without focus the buttons leave every keystroke to the dialog's key handlers, and Enter
    // never activates a focused button.
    boton->setFocusPolicy(Qt::NoFocus);
    boton->setAutoDefault(false);
    boton->setMinimumWidth(40);
    // The action is copied into the connection, so temporaries passed to Boton stay usable.
    connect(boton, &QPushButton::clicked, this, [this, accion] { Ejecutar(accion); });
    return boton;
}

void TFmCalculadora::Crear_Disposicion()
{
    using TOp = TCalculadora::TOperacion;
    using TReg = TCalculadora::TRegistro;
    using TAcc = TCalculadora::TAccion;
    // The lambdas below keep a reference to the member calculator; the buttons are children of
    // this dialog and go with it.
    TCalculadora &c = calculadora_;

    lblVisor_ = Panel(this, "LblVisor", Qt::AlignRight);
    lblVisor_->setToolTip(QStringLiteral("Resultado"));
    lblVisor_->setMinimumWidth(230);
    QFont grande = lblVisor_->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    lblVisor_->setFont(grande);
    lblOperando1_ = Panel(this, "LblOperando1", Qt::AlignRight);
    lblOperacion_ = Panel(this, "LblOperacion", Qt::AlignHCenter);
    lblOperando2_ = Panel(this, "LblOperando2", Qt::AlignRight);
    lblNuevaOperacion_ = Panel(this, "LblNuevaOperacion", Qt::AlignHCenter);
    lblMemoria_ = Panel(this, "LblMemoria", Qt::AlignHCenter);
    lblConstante_ = Panel(this, "LblConstante", Qt::AlignHCenter);
    for (QLabel *corto : {lblOperacion_, lblNuevaOperacion_, lblMemoria_, lblConstante_})
        corto->setFixedWidth(34);

    auto *paneles = new QHBoxLayout;
    paneles->addWidget(lblOperando1_, 1);
    paneles->addWidget(lblOperacion_);
    paneles->addWidget(lblOperando2_, 1);
    paneles->addWidget(lblNuevaOperacion_);
    auto *visor = new QHBoxLayout;
    visor->addWidget(lblMemoria_);
    visor->addWidget(lblConstante_);
    visor->addWidget(lblVisor_, 1);

    auto *teclas = new QGridLayout;
    static const char *const nombresDigitos[] = {"Btn0", "Btn1", "Btn2", "Btn3", "Btn4",
                                                 "Btn5", "Btn6", "Btn7", "Btn8", "Btn9"};
    // Lays the digits out as a keypad. Example: 7 goes to row 3 - 2 = 1, column 0; 1 goes to row
    // 3, column 0; 9 to row 1, column 2; and 0 sits alone in row 4.
    for (int d = 0; d <= 9; ++d) {
        QPushButton *b = Boton(nombresDigitos[d], QString::number(d), QString(), [&c, d] { c.Digito(d); });
        if (d == 0)
            teclas->addWidget(b, 4, 0);
        else
            teclas->addWidget(b, 3 - (d - 1) / 3, (d - 1) % 3);
    }
    teclas->addWidget(Boton("BtnPunto", QStringLiteral("\u00B7"), QString(), [&c] { c.Punto(); }), 4, 1);
    teclas->addWidget(Boton("BtnSigno", QStringLiteral("\u00B1"), QString(), [&c] { c.Cambiar_Signo(); }), 4, 2);
    const std::tuple<const char *, TOp, int> operaciones[] = {{"BtnDividir", TOp::Dividir, 1},
                                                               {"BtnMultiplicar", TOp::Multiplicar, 2},
                                                               {"BtnRestar", TOp::Restar, 3},
                                                               {"BtnSumar", TOp::Sumar, 4}};
    for (const auto &[nombre, op, fila] : operaciones)
        teclas->addWidget(Boton(nombre, TCalculadora::Caracter_Operacion(op), QString(),
                                [&c, op = op] { c.Operador(op); }),
                          fila, 3);
    teclas->addWidget(Boton("BtnCL", QStringLiteral("CL"), QStringLiteral("Clear last"), [&c] { c.Borrar_Ultima(); }), 0, 0);
    teclas->addWidget(Boton("BtnCA", QStringLiteral("CA"), QStringLiteral("Clear all"), [&c] { c.Borrar_Todo(); }), 0, 1);
    teclas->addWidget(Boton("BtnBorrar", QStringLiteral("\u2190"), QStringLiteral("Borrar el último dígito"),
                            [&c] { c.Retroceso(); }),
                      0, 2);
    teclas->addWidget(Boton("BtnPorcentaje", QStringLiteral("%"), QString(), [&c] { c.Operador(TOp::Porcentaje); }), 0, 3);
    teclas->addWidget(Boton("BtnInversa", QStringLiteral("1/x"), QString(), [&c] { c.Inversa(); }), 0, 4);
    teclas->addWidget(Boton("BtnRaiz", QStringLiteral("V\u00AF"), QString(), [&c] { c.Raiz_Cuadrada(); }), 1, 4);
    // "=" spans rows 2 to 4 of column 4.
    teclas->addWidget(Boton("BtnIgual", QStringLiteral("="), QString(), [&c] { c.Igual(); }), 2, 4, 3, 1);

    const std::tuple<const char *, const char *, TAcc, QString, QString> registros[] = {
        {"BtnMS", "BtnKS", TAcc::Guardar, QStringLiteral("S"), QStringLiteral("Guardar")},
        {"BtnMR", "BtnKR", TAcc::Recuperar, QStringLiteral("R"), QStringLiteral("Recuperar")},
        {"BtnMC", "BtnKC", TAcc::Borrar, QStringLiteral("C"), QStringLiteral("Borrar")},
        {"BtnMMas", "BtnKMas", TAcc::Sumar, QStringLiteral("+"), QStringLiteral("Sumar")},
        {"BtnMMenos", "BtnKMenos", TAcc::Restar, QStringLiteral("\u2013"), QStringLiteral("Restar")},
        {"BtnMPor", "BtnKPor", TAcc::Multiplicar, QStringLiteral("x"), QStringLiteral("Multiplicar")},
        {"BtnMDiv", "BtnKDiv", TAcc::Dividir, QStringLiteral("/"), QStringLiteral("Dividir")}};
    int columna = 0;
    // Each action gets a column, with memory keys in row 5 and constant keys in row 6, named from
    // the shared suffix with an "M" or "K" prefix.
    for (const auto &[nombreM, nombreK, accion, sufijo, pista] : registros) {
        const TAcc a = accion;
        // Only the memory's divide key gets its own tooltip; every other key shares the entry's.
        const QString pistaM = a == TAcc::Dividir ? QStringLiteral("Dividir el dato entre la memoria") : pista;
        teclas->addWidget(Boton(nombreM, QLatin1Char('M') + sufijo, pistaM, [&c, a] { c.Registro(TReg::Memoria, a); }),
                          5, columna);
        teclas->addWidget(Boton(nombreK, QLatin1Char('K') + sufijo, pista, [&c, a] { c.Registro(TReg::Constante, a); }),
                          6, columna);
        ++columna;
    }
    // The conversion buttons start without text; Refrescar fills in their titles, tooltips and
    // enabled state from the calculator.
    btnAPropia_ = Boton("BtnAPropia", QString(), QString(), [&c] { c.Convertir(false); });
    btnAExtranjera_ = Boton("BtnAExtranjera", QString(), QString(), [&c] { c.Convertir(true); });
    teclas->addWidget(btnAPropia_, 1, 5);
    teclas->addWidget(btnAExtranjera_, 2, 5);

    btnEnviar_ = new QPushButton(QStringLiteral("&Enviar"), this);
    btnEnviar_->setObjectName(QStringLiteral("BtnEnviar"));
    btnCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar_->setObjectName(QStringLiteral("BtnCancelar"));
    for (QPushButton *b : {btnEnviar_, btnCancelar_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    // The tooltips are set only when the calculator is bound to an edit.
    if (ligada_) {
        btnEnviar_->setToolTip(QStringLiteral("Send the result to the edit"));
        btnCancelar_->setToolTip(QStringLiteral("Close without sending the result"));
    }
    connect(btnEnviar_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnEnviar_);
    botones->addWidget(btnCancelar_);

    auto *todo = new QVBoxLayout(this);
    todo->addLayout(paneles);
    todo->addLayout(visor);
    todo->addLayout(teclas);
    todo->addLayout(botones);
    Crear_Menu_Visor();
}

bool TFmCalculadora::Poner_Valor_Inicial(const QString &texto)
{
    // Refrescar runs whether or not the text was accepted, so the panels show whatever state the
    // calculator ended in.
    const bool bien = calculadora_.Poner_Valor_Inicial(texto);
    Refrescar();
    return bien;
}

void TFmCalculadora::Poner_Info(const TInfoCalculadora &info)
{
    calculadora_.Poner_Info(info);
    Refrescar();
}

void TFmCalculadora::Ejecutar(const std::function<void()> &accion)
{
    try {
        accion();
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    // Runs even after an exception, so the widgets match whatever state the action left.
    Refrescar();
}

void TFmCalculadora::Refrescar()
{
    using TReg = TCalculadora::TRegistro;
    const TCalculadora &c = calculadora_;
    lblVisor_->setText(c.Visor());
    lblOperando1_->setText(c.Operando1());
    lblOperacion_->setText(c.PanelOperacion());
    lblOperando2_->setText(c.Operando2());
    lblNuevaOperacion_->setText(c.NuevaOperacion());
    lblMemoria_->setText(c.Indicador(TReg::Memoria));
    lblMemoria_->setToolTip(c.Pista(TReg::Memoria));
    lblConstante_->setText(c.Indicador(TReg::Constante));
    lblConstante_->setToolTip(c.Pista(TReg::Constante));
    // Both conversion buttons share the same enabled state; only their titles and tooltips depend
    // on the direction.
    for (bool extranjera : {false, true}) {
        QPushButton *b = extranjera ? btnAExtranjera_ : btnAPropia_;
        b->setText(c.Titulo_Conversion(extranjera));
        b->setToolTip(c.Pista_Conversion(extranjera));
        b->setEnabled(c.Conversion_Habilitada());
    }
    btnEnviar_->setEnabled(c.Enviar_Habilitado());
    // The copy entry of the display menu follows whether there is a number to copy.
    opcCopiar_->setEnabled(c.Hay_Numero());
}

// The display's pop-up menu: copy the number, paste a number.
void TFmCalculadora::Crear_Menu_Visor()
{
    mnuVisor_ = new QMenu(this);
    mnuVisor_->setObjectName(QStringLiteral("MnuVisor"));
    opcCopiar_ = mnuVisor_->addAction(QStringLiteral("&Copiar"));
    opcCopiar_->setObjectName(QStringLiteral("OpcCopiar"));
    QAction *pegar = mnuVisor_->addAction(QStringLiteral("&Pegar"));
    pegar->setObjectName(QStringLiteral("OpcPegar"));
    connect(opcCopiar_, &QAction::triggered, this, [this] {
        // Checked again at trigger time, since the menu may have opened before the display
        // emptied.
        if (calculadora_.Hay_Numero())
            QApplication::clipboard()->setText(calculadora_.Visor());
    });
    connect(pegar, &QAction::triggered, this, [this] {
        const QMimeData *datos = QApplication::clipboard()->mimeData();
        if (datos && datos->hasText())
            Ejecutar([this, texto = datos->text()] { calculadora_.Pegar(texto); });
    });
    lblVisor_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lblVisor_, &QLabel::customContextMenuRequested, this,
            [this](const QPoint &donde) { mnuVisor_->popup(lblVisor_->mapToGlobal(donde)); });
}

void TFmCalculadora::Enviar_O_Calcular()
{
    // Intro returns true when the result should be sent; otherwise it has already computed, and
    // the refresh shows that.
    if (calculadora_.Intro())
        btnEnviar_->click();
    Refrescar();
}

void TFmCalculadora::keyPressEvent(QKeyEvent *event)
{
    // Every key is accepted here and the base handler is not called, so Enter and Escape never
    // reach the dialog's own handling.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Backspace:
        Ejecutar([this] { calculadora_.Retroceso(); });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Acting on release, with auto-repeat ignored there, means holding Enter sends or computes
        // only once.
        return;  // on release
    default:
        break;
    }
    const QString texto = event->text();
    // Only keys producing exactly one character reach the calculator; modifiers and function keys
    // produce none and are ignored.
    if (texto.size() == 1)
        Ejecutar([this, c = texto.front()] { calculadora_.Caracter(c); });
}

void TFmCalculadora::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        Enviar_O_Calcular();
}

QPoint TFmCalculadora::Posicion(const QRect &boton, const QSize &ventana, const QRect &pantalla)
{
    QPoint punto = boton.topLeft();
    const int derecha = pantalla.x() + pantalla.width();
    const int fondo = pantalla.y() + pantalla.height();
    // When the window would pass the screen's right edge, it is pulled left and moved below the
    // button, or above it when below does not fit. Example: a 1920-wide screen, a button at x 1800
    // and a 300-wide window give x 1620.
    if (punto.x() + ventana.width() > derecha) {
        punto.setX(derecha - ventana.width());
        punto.setY(boton.y() + boton.height());
        if (punto.y() + ventana.height() > fondo)
            punto.setY(boton.y() - ventana.height());
    } else if (punto.y() + ventana.height() > fondo) {
        // Otherwise only the bottom overflows, and the window's bottom is aligned with the
        // button's bottom.
        punto.setY(boton.y() + boton.height() - ventana.height());
    }
    // Never lets the window start above the screen's top.
    punto.setY(qMax(punto.y(), pantalla.y()));
    return punto;
}
