#pragma once

// The game client's folder for the window: where it is (the setting, else
// the usual places, on Windows the classic client's install path in the
// registry), its files opened for the checks and the pieces view, and each
// piece's picture in its colour, kept once drawn.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "checks/ClientCheck.h"
#include "files/ClientFolder.h"

class QSettings;

namespace setarmour::ui {

class TClientFolder : public QObject {
  Q_OBJECT
 public:
  explicit TClientFolder(QObject* parent = nullptr);

  // Opens `folder`; an empty name closes the one open. Changed follows.
  void Open(const QString& folder);
  // The folder open, or empty.
  [[nodiscard]] const QString& Folder() const { return folder_; }
  // The files open; null without a folder or when it holds none.
  [[nodiscard]] const ClientFiles* Files() const;
  // What the checks know of the client; null without client files.
  [[nodiscard]] const ClientFacts* Facts() const;
  // One line per client file that is there but cannot be used.
  [[nodiscard]] QStringList Errors() const;

  // The piece of item graphic `graphic` in Colour `colour` as the client
  // draws it; a null image without art for it.
  [[nodiscard]] QImage Picture(std::uint32_t graphic, std::uint32_t colour) const;
  // A worn piece for the paperdoll.
  struct TWorn {
    std::uint32_t graphic = 0;
    std::uint32_t colour = 0;
    int layer = 0;
  };
  // The body (gump 12, female 13) with `worn` on it as the client's
  // paperdoll draws them: each piece's gump (50000, female 60000, plus the
  // tile data's animation; a female body takes the male gump when it has
  // none of its own) in its hue, over the body in the order the layers
  // stack. A null image without the body's gump.
  [[nodiscard]] QImage Paperdoll(bool female, const std::vector<TWorn>& worn) const;
  // The paperdoll's order of the layers, from the one drawn first.
  [[nodiscard]] static const std::vector<int>& LayerOrder();

  // Hue `number`'s name, or empty.
  [[nodiscard]] QString HueName(std::uint32_t number) const;

  // The folder the setting names, else the first of the usual places that
  // holds tile data; empty when none does.
  [[nodiscard]] static QString FindFolder(const QSettings& settings);
  // The setting's key.
  static constexpr const char* kSettingKey = "client/folder";

 signals:
  void Changed();

 private:
  QString folder_;
  std::unique_ptr<ClientFiles> files_;
  ClientFacts facts_;
  mutable std::map<std::pair<std::uint32_t, std::uint32_t>, QImage> pictures_;
  // The image of `art` in Colour `colour`, only grey pixels with
  // `partial_hue`.
  [[nodiscard]] QImage Hued(const client::Image& art, std::uint32_t colour, bool partial_hue) const;
};

// The places a classic client is installed to: the install paths the
// registry names (Windows), then the usual folders of this platform.
[[nodiscard]] QStringList UsualClientFolders();

}  // namespace setarmour::ui
