// The settings store held in memory only: the store of tests, and the tree the file store persists.
#pragma once

#include "platform/settingsstore.h"
#include "platform/settingstree.h"

#include <string>
#include <vector>

class TMemorySettingsStore : public TSettingsStore {
public:
    TMemorySettingsStore() = default;
    TMemorySettingsStore(const TMemorySettingsStore&) = delete;
    TMemorySettingsStore& operator=(const TMemorySettingsStore&) = delete;

    bool OpenKey(std::string_view path, bool canCreate) override;
    void CloseKey() override;
    bool KeyExists(std::string_view path) const override;
    bool DeleteKey(std::string_view path) override;
    std::vector<std::string> GetKeyNames() const override;
    std::vector<std::string> GetValueNames() const override;

    bool ValueExists(std::string_view name) const override;
    std::optional<TSettingsValueKind> GetValueKind(std::string_view name) const override;
    std::optional<int32_t> ReadInteger(std::string_view name) const override;
    std::optional<std::string> ReadString(std::string_view name) const override;
    std::optional<std::vector<uint8_t>> ReadBinary(std::string_view name) const override;

    bool WriteInteger(std::string_view name, int32_t value) override;
    bool WriteString(std::string_view name, std::string_view value) override;
    bool WriteBinary(std::string_view name, const std::vector<uint8_t>& value) override;
    bool DeleteValue(std::string_view name) override;

    [[nodiscard]] bool Flush() override { return true; }

protected:
    // The whole tree, for a store that loads and saves it. Replacing it closes the current key.
    const TSettingsKey& Root() const { return FRoot; }
    void ReplaceRoot(TSettingsKey root);
    // Whether anything was created, written or deleted since the last ClearChanged.
    bool Changed() const { return FChanged; }
    void ClearChanged() { FChanged = false; }
    void MarkChanged() { FChanged = true; }

private:
    const TSettingsValue* FindValue(std::string_view name) const;
    bool Write(std::string_view name, TSettingsValue value);

    TSettingsKey FRoot;
    TSettingsKey* FCurrent = nullptr;
    std::vector<std::string> FCurrentPath;  // components of the current key, to notice its deletion
    bool FChanged = false;
};
