/*
 * A dialog that adds, renames or deletes one named layout that TConfigTablas stores for a form and
 * component pair. The constructor looks up the row's current name and notes by id_. When adding,
 * it shows an editable combo filled with the existing names so that one of them can be
 * overwritten; otherwise it shows a line edit, read-only when deleting. Aceptar applies the mode
 * through config_ and then closes the dialog modally, and Id() reports the row that was affected.
 */
#include "grids/TFormEditarConfig.h"

#include "grids/ConfigTablas.h"
#include "widgets/Avisos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFormEditarConfig::TFormEditarConfig(Modo modo, TConfigTablas &config, const QString &form, const QString &componente,
                                     qint64 id, QWidget *owner)
    : tFormBase(owner), modo_(modo), config_(config), form_(form), componente_(componente), id_(id)
{
    setObjectName(QStringLiteral("FormEditarConfig"));
    Poner_Contexto_Ayuda(515);
    // Indexed by int(modo), so the order must follow the enum: Editar 0 "Edit ", Anadir 1 "Add ",
    // Borrar 2 "Delete ".
    static const char *const verbos[] = {"Edit ", "Add ", "Delete "};
    setWindowTitle(QLatin1String(verbos[int(modo)]) + QStringLiteral("Table configuration"));
    auto *centro = new QWidget(this);
    auto *campos = new QFormLayout(centro);
    QString nombre, notas;
    // Takes the name and notes of the row whose id equals id_, and the last match wins. When no
    // row matches, for example when adding with the default id 0, both stay empty.
    for (const TConfigNombrada &c : config_.Nombradas(form_, componente_))
        if (c.id == id_) {
            nombre = c.nombre;
            notas = c.notas;
        }
    if (modo == Modo::Anadir) {
        luNombre_ = new QComboBox(centro);
        luNombre_->setObjectName(QStringLiteral("luNombre"));
        luNombre_->setEditable(true);
        // Each item carries its row id as data. Index -1 leaves the text empty, so Accept starts
        // disabled.
        for (const TConfigNombrada &c : config_.Nombradas(form_, componente_))
            luNombre_->addItem(c.nombre, c.id);
        luNombre_->setCurrentIndex(-1);
        campos->addRow(QStringLiteral("Nombre"), luNombre_);
    } else {
        edNombre_ = new QLineEdit(nombre, centro);
        edNombre_->setObjectName(QStringLiteral("edNombre"));
        edNombre_->setReadOnly(modo == Modo::Borrar);
        campos->addRow(QStringLiteral("Nombre"), edNombre_);
    }
    edNotas_ = new QLineEdit(notas, centro);
    edNotas_->setObjectName(QStringLiteral("edNotas"));
    edNotas_->setReadOnly(modo == Modo::Borrar);
    campos->addRow(QStringLiteral("Notas"), edNotas_);
    auto *botones = new QHBoxLayout;
    btnAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), centro);
    btnAceptar_->setObjectName(QStringLiteral("BtnAceptar"));
    btnAceptar_->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), centro);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botones->addStretch();
    botones->addWidget(btnAceptar_);
    botones->addWidget(cancelar);
    campos->addRow(botones);
    setCentralWidget(centro);
    // Accept is enabled only while the trimmed name is non-empty. The call below sets the initial
    // state, so editing an existing name starts enabled.
    const auto habilitar = [this] { btnAceptar_->setEnabled(!Nombre().trimmed().isEmpty()); };
    if (luNombre_)
        connect(luNombre_, &QComboBox::editTextChanged, this, habilitar);
    else
        connect(edNombre_, &QLineEdit::textChanged, this, habilitar);
    habilitar();
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormEditarConfig::Aceptar);
    connect(cancelar, &QPushButton::clicked, this, &TFormEditarConfig::Cancelar_Modal);
}

QString TFormEditarConfig::Nombre() const
{
    // Exactly one of the two editors exists, and which one depends on the mode chosen in the
    // constructor.
    return luNombre_ ? luNombre_->currentText() : edNombre_->text();
}

void TFormEditarConfig::Aceptar()
{
    const QString nombre = Nombre().trimmed();
    // Also keeps blank names away from config_ when Accept is reached by any route other than the
    // enabled button.
    if (nombre.isEmpty())
        return;
    switch (modo_) {
    case Modo::Anadir: {
        // MatchFixedString compares without regard to case, so typing "listado" when "Listado"
        // exists finds that entry, asks before overwriting, and saves under the stored spelling
        // "Listado".
        const int i = luNombre_->findText(nombre, Qt::MatchFixedString);
        if (i >= 0) {
            const QString pregunta = QStringLiteral("The table configuration is going to be saved in the following "
                                                    "record:\r\r\"%1\"\r\rDo you want to overwrite it?")
                                         .arg(luNombre_->itemText(i));
            // A refusal returns here and leaves the dialog open, so the name can be changed.
            if (!Preguntar(windowTitle(), pregunta, false, 0, 3))
                return;
        }
        // The returned row becomes id_, which the caller reads through Id() after acceptance.
        id_ = config_.Fila_Nombrada(form_, componente_, i >= 0 ? luNombre_->itemText(i) : nombre, edNotas_->text());
        break;
    }
    case Modo::Editar: config_.Editar_Nombrada(id_, nombre, edNotas_->text()); break;
    case Modo::Borrar: config_.Borrar_Nombrada(id_); break;
    }
    // The dialog closes as accepted only after config_ has been changed.
    Aceptar_Modal();
}
