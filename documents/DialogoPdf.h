#pragma once

#include <QString>

class QWidget;

// Asks for a PDF file to write, starting in the last PDF folder, which the
// chosen file's folder then replaces; an existing file needs a Yes. Empty
// when the user gave up.
QString Pedir_Fichero_Pdf(QWidget *padre);
