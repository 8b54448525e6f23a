/*
 * Keeps one client folder open and draws its art for the rest of the window. Open swaps the
 * folder, its files and all that was derived from them, then emits Changed, so a listener already
 * reads the new state. The queries go through Files(), which is null when nothing usable is open,
 * and they then give empty results instead of failing. Picture keeps what it has drawn until the
 * next Open, while Paperdoll is put together anew at each call. FindFolder only proposes a path;
 * the caller passes it to Open.
 */
#include "pieces/ClientFolderSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <string>

#include "client/Hues.h"
#include "client/TileData.h"

namespace setarmour::ui {

namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

bool HoldsTileData(const QString& folder) {
  const QDir dir(folder);
  // QDir matches name filters without regard to case unless told otherwise, so "TileData.mul" is
  // found on a case-sensitive file system too.
  return dir.exists() && !dir.entryList({QStringLiteral("tiledata.mul")}, QDir::Files).isEmpty();
}

// True when the tile data has the client hue only the grey pixels of
// `graphic`.
bool PartialHue(const ClientFiles& files, std::uint32_t graphic) {
  if (!files.tiles) return false;
  const std::optional<client::ItemTile> tile = files.tiles->Item(graphic);
  return tile && (tile->flags & client::kTilePartialHue) != 0;
}

}  // namespace

TClientFolder::TClientFolder(QObject* parent) : QObject(parent) {}

void TClientFolder::Open(const QString& folder) {
  folder_ = folder;
  // These were drawn from the old folder's files, and the key holds only graphic and colour, so a
  // kept picture would be shown for the new folder as well.
  pictures_.clear();
  files_.reset();
  // facts_.tiles points into *files_, so the facts have to be cleared whenever the files go.
  facts_ = {};
  if (!folder.isEmpty()) {
    files_ =
        std::make_unique<ClientFiles>(OpenClientFolder(Utf8(QDir::toNativeSeparators(folder))));
    if (files_->tiles) facts_.tiles = &*files_->tiles;
    if (files_->art) facts_.art_items = files_->art->Count();
  }
  // Emitted for a closed folder and for one without usable files too, since listeners must drop
  // what they showed before.
  emit Changed();
}

const ClientFiles* TClientFolder::Files() const {
  // A folder that yielded no usable file counts as none here, but files_ stays set, so Errors()
  // can still tell what went wrong.
  return files_ && !files_->Empty() ? files_.get() : nullptr;
}

const ClientFacts* TClientFolder::Facts() const { return Files() != nullptr ? &facts_ : nullptr; }

QStringList TClientFolder::Errors() const {
  QStringList errors;
  if (files_) {
    for (const std::string& error : files_->errors) errors << QString::fromStdString(error);
  }
  return errors;
}

// Works on a copy, as the art belongs to the opened files. Hue number 0, a missing hues file or a
// number the file lacks leaves the art in its own colours. Either the colour itself or the
// caller's `partial_hue` is enough to limit the hue to grey pixels.
QImage TClientFolder::Hued(const client::Image& art, std::uint32_t colour, bool partial_hue) const {
  client::Image image = art;
  const client::HueChoice choice = client::ChooseHue(colour);
  const ClientFiles* files = Files();
  if (files != nullptr && files->hues && choice.number != 0) {
    if (const std::optional<client::Hue> hue = files->hues->Find(choice.number)) {
      image = client::ApplyHue(image, *hue, choice.only_grey || partial_hue);
    }
  }
  QImage picture(image.width, image.height, QImage::Format_ARGB32);
  for (int y = 0; y < image.height; ++y) {
    // Format_ARGB32 stores each pixel as one 32-bit QRgb, which is what lets a row be written
    // through this pointer.
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < image.width; ++x) line[x] = client::ToArgb(image.At(x, y));
  }
  return picture;
}

QImage TClientFolder::Picture(std::uint32_t graphic, std::uint32_t colour) const {
  const ClientFiles* files = Files();
  if (files == nullptr || !files->art) return {};
  const auto key = std::pair{graphic, colour};
  if (const auto found = pictures_.find(key); found != pictures_.end()) return found->second;
  const client::Parsed<client::Image>& art = files->art->Item(graphic);
  const QImage picture = art ? Hued(*art.value, colour, PartialHue(*files, graphic)) : QImage();
  // A null picture is kept as well, so a graphic without art is looked up once per colour and not
  // at every repaint.
  return pictures_.emplace(key, picture).first->second;
}

const std::vector<int>& TClientFolder::LayerOrder() {
  // Cloak, shirt, pants, shoes, legs, arms, torso, tunic, ring, bracelet,
  // face, gloves, skirt, robe, waist, necklace, hair, beard, earrings,
  // helm, the hands, talisman.
  static const std::vector<int> order = {20, 5,  4,  3,  24, 19, 13, 17, 8, 14, 15, 7,
                                         23, 22, 12, 10, 11, 16, 18, 6,  1, 2,  9};
  return order;
}

// Without tile data the body is returned bare, because the tile's animation number is what leads
// to a worn gump.
QImage TClientFolder::Paperdoll(bool female, const std::vector<TWorn>& worn) const {
  const ClientFiles* files = Files();
  if (files == nullptr || !files->gumps) return {};
  const client::Parsed<client::Image>& body = files->gumps->Gump(female ? 13 : 12);
  if (!body) return {};
  QImage doll = Hued(*body.value, 0, false);
  std::vector<TWorn> stacked = worn;
  // A layer's rank is its place in LayerOrder: layers 22, 5 and 13 rank 13, 1 and 6, so they are
  // drawn 5, 13, 22. A layer not listed ranks after them all and lands on top.
  const auto rank = [](int layer) {
    const std::vector<int>& order = LayerOrder();
    const auto at = std::find(order.begin(), order.end(), layer);
    return at == order.end() ? static_cast<long>(order.size())
                             : static_cast<long>(at - order.begin());
  };
  // The stable sort keeps the caller's order for pieces on the same layer, so the later one covers
  // the earlier.
  std::stable_sort(stacked.begin(), stacked.end(),
                   [&](const TWorn& a, const TWorn& b) { return rank(a.layer) < rank(b.layer); });
  QPainter painter(&doll);
  for (const TWorn& piece : stacked) {
    if (!files->tiles) break;
    const std::optional<client::ItemTile> tile = files->tiles->Item(piece.graphic);
    if (!tile || tile->animation == 0) continue;
    std::uint32_t gump = (female ? 60000U : 50000U) + tile->animation;
    // With animation 400 a female body tries gump 60400 first and takes 50400 when that is absent.
    if (female && !files->gumps->Has(gump)) gump = 50000U + tile->animation;
    const client::Parsed<client::Image>& image = files->gumps->Gump(gump);
    if (!image) continue;
    // Gumps are laid corner on corner with the body. The doll keeps the body's size, so whatever
    // reaches beyond it is cut off.
    painter.drawImage(0, 0, Hued(*image.value, piece.colour, PartialHue(*files, piece.graphic)));
  }
  return doll;
}

QString TClientFolder::HueName(std::uint32_t number) const {
  const ClientFiles* files = Files();
  if (files == nullptr || !files->hues) return {};
  const std::optional<client::Hue> hue = files->hues->Find(number);
  return hue ? QString::fromLatin1(hue->name.data(), static_cast<qsizetype>(hue->name.size()))
             : QString();
}

QString TClientFolder::FindFolder(const QSettings& settings) {
  QString set = settings.value(QLatin1String(kSettingKey)).toString();
  // The setting is returned unchecked, even if the folder holds no tile data; only the usual
  // places are tested.
  if (!set.isEmpty()) return set;
  for (const QString& folder : UsualClientFolders()) {
    if (HoldsTileData(folder)) return folder;
  }
  return {};
}

QStringList UsualClientFolders() {
  QStringList folders;
#ifdef _WIN32
  // The classic client's installer writes its paths here, under the
  // 32-bit view of the registry on 64-bit Windows.
  for (const char* key :
       {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Origin Worlds Online\\Ultima Online\\1.0",
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Origin Worlds Online\\"
        "Ultima Online\\1.0",
        "HKEY_CURRENT_USER\\SOFTWARE\\Origin Worlds Online\\Ultima Online\\1.0"}) {
    const QSettings registry(QLatin1String(key), QSettings::NativeFormat);
    for (const char* name : {"InstCDPath", "ExePath"}) {
      QString path = registry.value(QLatin1String(name)).toString();
      if (path.isEmpty()) continue;
      const QFileInfo info(path);
      // The value may name the program instead of its folder. The ending is tested too, because
      // isFile() is false for a program that is no longer there.
      if (info.isFile() || path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        path = info.path();
      folders << QDir::fromNativeSeparators(path);
    }
  }
  for (const char* base : {"C:/Program Files (x86)", "C:/Program Files"}) {
    folders << QLatin1String(base) + QLatin1String("/Electronic Arts/Ultima Online Classic");
    folders << QLatin1String(base) + QLatin1String("/EA Games/Ultima Online Classic");
  }
#else
  const QString home = QDir::homePath();
  for (const char* prefix :
       {"/.wine/drive_c/Program Files (x86)", "/.wine/drive_c/Program Files"}) {
    folders << home + QLatin1String(prefix) +
                   QLatin1String("/Electronic Arts/Ultima Online Classic");
  }
  folders << home + QLatin1String("/Ultima Online Classic");
  folders << home + QLatin1String("/.local/share/ClassicUO/UO");
#endif
  return folders;
}

}  // namespace setarmour::ui
