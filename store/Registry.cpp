#include "Registry.h"

#include <QFile>

#include "RunKey.h"

namespace {
const QString kAutostartValue = QStringLiteral("Mivok");
}

ERegistryException::ERegistryException(const QString& valueName)
    : std::runtime_error(
          QStringLiteral("Failed to set data for '%1'").arg(valueName).toStdString()) {}

TRegistry::TRegistry() : m_key(MakePlatformRunKey()) {}
TRegistry::~TRegistry() = default;

bool TRegistry::OpenRunKey() { return m_key->Open(); }

void TRegistry::SetAutostartEntry(const QString& monitorPath) {
  // The registry and the file system both take the path in the system's 8-bit form.
  if (!m_key->SetValue(kAutostartValue.toStdString(), QFile::encodeName(monitorPath).toStdString()))
    throw ERegistryException(kAutostartValue);
}

void TRegistry::RemoveAutostartEntry() noexcept {
  m_key->DeleteValue(kAutostartValue.toStdString());
}

void TRegistry::CloseKey() noexcept { m_key->Close(); }
