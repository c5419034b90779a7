#include <QApplication>
#include <QDir>

#include "StartUp.h"
#include "vcl/Application.h"

int main(int argc, char* argv[]) {
  QApplication qtApplication(argc, argv);
  TApplication application(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                           QCoreApplication::arguments().mid(1));
  CreateForms(application);
  return application.Run();
}
