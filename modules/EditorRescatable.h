#pragma once

#include <QString>

#include <optional>

class tFormBase;

// An editor that can be closed at once when what it holds can no longer be
// saved (the server is lost): what the user changed is first kept in a
// recovery file, and the close asks nothing.
class TEditorRescatable {
public:
    virtual ~TEditorRescatable() = default;

    // Closes the editor without saving and without asking; what the user
    // changed is first written to a recovery file in `carpeta`. None when
    // nothing changed, else the file's path, empty when it could not be written.
    std::optional<QString> Abandonar(const QString &carpeta);

protected:
    explicit TEditorRescatable(tFormBase &ventana) : ventana_(ventana) {}

    // Changes not yet saved that a close would lose.
    virtual bool Cambios_Pendientes() const = 0;
    // True while Abandonar closes the window.
    bool Abandonando() const { return abandonando_; }

private:
    tFormBase &ventana_;
    bool abandonando_ = false;
};
