// The program ziduriv: starts on the site named by ConfLoc.ini beside it and
// opens the designer; a failed start-up ends the program after its message.
#include "app/inicio.h"
#include "app/principal.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ziduriv"));
    TInicio inicio;
    if (!inicio.Executa())
        return inicio.LoginAbandonado() ? 0 : 1;
    std::unique_ptr<TFDesigner> janela = CriaJanelaPrincipal(inicio);
    janela->showMaximized();
    return app.exec();
}
