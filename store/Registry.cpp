#include "store/Registry.h"

#include <QDir>
#include <QFile>

#include "store/RunKey.h"

namespace {
const QString kAutostartValue = QStringLiteral("Mivok");
}

ERegistryException::ERegistryException(const QString& valueName)
    : ERegistryException(Text{QStringLiteral("Failed to set data for '%1'").arg(valueName)}) {}

ERegistryException::ERegistryException(const Text& message)
    : std::runtime_error(message.text.toStdString()) {}

EAutostartPathException::EAutostartPathException(const QString& reason)
    : ERegistryException(Text{reason}) {}

TRegistry::TRegistry() : m_key(MakePlatformRunKey()) {}
TRegistry::~TRegistry() = default;

bool TRegistry::OpenRunKey() { return m_key->Open(); }

void TRegistry::SetAutostartEntry(const QString& monitorPath) {
  // The system starts the program from this text, so it is the path in the system's own form; a
  // path that form cannot hold would name another file, and is refused like a failed write.
  const QString native = QDir::toNativeSeparators(monitorPath);
  const QByteArray path = QFile::encodeName(native);
  if (QFile::decodeName(path) != native) throw ERegistryException(kAutostartValue);
  if (const std::optional<QString> refusal = AutostartPathRefusal(monitorPath))
    throw EAutostartPathException(*refusal);
  if (!m_key->SetValue(kAutostartValue.toStdString(), path.toStdString()))
    throw ERegistryException(kAutostartValue);
}

std::optional<QString> TRegistry::AutostartPathRefusal(const QString& monitorPath) const {
  const QString native = QDir::toNativeSeparators(monitorPath);
  const char c = m_key->UnwritableCharacter(QFile::encodeName(native).toStdString());
  if (!c) return std::nullopt;
  return QString::fromUtf8(
             "Spuštění po startu nelze nastavit: cesta k programu „%1“ obsahuje znak „%2“, se "
             "kterým jej pracovní plocha nespustí. Přesuňte program Mivok do složky, v jejíž "
             "cestě tento znak není.")
      .arg(native, QString(QLatin1Char(c)));
}

void TRegistry::RemoveAutostartEntry() noexcept {
  m_key->DeleteValue(kAutostartValue.toStdString());
}

void TRegistry::CloseKey() noexcept { m_key->Close(); }
