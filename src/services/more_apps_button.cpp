/*
 * Chooses the picture and store link of a promotion button, either built in or taken from a
 * downloaded list. OnEnable hides the button and takes one of three routes: built-in picture,
 * cached list or new download. Both list routines end in parseXmlFileAndSetIcon, which picks a
 * random app and starts an icon routine; both icon routines end in TrySetDownloadIconAndLink,
 * which draws against the list's chance. Many failures fall back to SetDefaultOfflineImage.
 * _usesDownloadedLink records which kind of picture is up, so that OnPressMoreApps opens the
 * matching link.
 */
#include "services/more_apps_button.h"

#include <filesystem>

#include "platform/core/application.h"
#include "platform/core/calendar.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/web/picture_file.h"
#include "platform/web/web_request.h"
#include "services/analytics_integration.h"
#include "services/more_apps_list.h"
#include "services/services_settings.h"

namespace sf {

SF_REGISTER(MoreAppsButton);

namespace {

namespace fs = std::filesystem;

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw on a failed query; the path then counts as having no
    // file.
    return fs::is_regular_file(path, ec);
}

WebLimits ListLimits() {
    const ServicesSettings s = ServicesSettings::Load();
    return {s.webTimeoutSeconds, s.listMaxBytes};
}

WebLimits PictureLimits() {
    const ServicesSettings s = ServicesSettings::Load();
    return {s.webTimeoutSeconds, s.pictureMaxBytes};
}

// Icons come from the web only: an address in a downloaded list never reads a local file.
bool IsWebAddress(const std::string& url) {
    // rfind with position 0 tests the prefix only. The match is case-sensitive, so a scheme in
    // capitals is refused.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

int MoreAppsButton::LastXMLDownloadDate() {
    // The default 0 is no day of a month, so before the first download the stored day cannot match
    // today.
    return PlayerPrefs::GetInt("XML_DAY", 0);
}

void MoreAppsButton::SetLastXMLDownloadDate(int day) {
    PlayerPrefs::SetInt("XML_DAY", day);
}

std::string MoreAppsButton::ListUrl() const {
    // The download and the cache path both take the address from here, so they refer to the same
    // list.
    return xmlUrl.empty() ? ServicesSettings::Load().moreAppsListUrl : xmlUrl;
}

std::string MoreAppsButton::GetImageLocalFilePathFromURL(const std::string& imageLink) const {
    std::string why;
    // Only the last path segment forms the name, so two addresses that both end in icon.png share
    // one cache file.
    const std::string name = CacheFileName(imageLink, why);
    if (name.empty()) {
        Log::Warning("MOREAPPS no cache file for " + imageLink + ": " + why);
        return "";
    }
    return Application::persistentDataPath() + "/" + name;
}

void MoreAppsButton::OnEnable() {
    // Must come before SetCanvasGroup, which does nothing without a group and would leave the
    // button visible.
    if (!_canvasGroup) {
        CanvasGroup* g = GetComponent<CanvasGroup>();
        _canvasGroup = g ? g : gameObject().AddComponent<CanvasGroup>();
    }
    // Hides whatever an earlier enable left on show while the routines below wait for their
    // transfers.
    SetCanvasGroup(false);
    if (!NetworkReachability::InternetReachable()) {
        SetDefaultOfflineImage();
    } else if (const std::string localXmlPath = GetImageLocalFilePathFromURL(ListUrl());
               localXmlPath.empty()) {
        SetDefaultOfflineImage();
    } else {
        // Both conditions are needed for the cached list: a deleted file is downloaded again even
        // when the stored day is today's.
        const bool exists = Exists(localXmlPath);
        const bool today = Calendar::DayOfMonth() == LastXMLDownloadDate();
        Log::Info("MOREAPPS localXmlPath = " + localXmlPath);
        Log::Info(std::string("MOREAPPS System.IO.File.Exists( localXmlPath )  = ") +
                  TrueFalse(exists));
        Log::Info(std::string("MOREAPPS LastXMLDownloadDate is today  = ") + TrueFalse(today));
        if (exists && today) {
            Log::Info("MOREAPPS DownloadXMLHDD");
            StartCoroutine(ReadCachedXML(localXmlPath));
        } else {
            Log::Info("MOREAPPS DownloadXML");
            StartCoroutine(DownloadXML(ListUrl(), localXmlPath));
        }
    }
    Instance = this;
}

// The waits below hold the request by plain pointer: the routine's own `www` keeps it alive,
// and g++ 12 may destroy a lambda temporary inside a co_await expression twice, which with a
// shared_ptr capture drops the request's count once too often.
Routine MoreAppsButton::DownloadXML(std::string url, std::string localPath) {
    // The routine takes its strings by value because it outlives the call that starts it; a
    // reference to the temporary from ListUrl() would dangle after the first wait.
    auto www = WebRequest::Get(url, ListLimits());
    co_await WaitUntil([req = www.get()] { return req->isDone(); });
    const bool failed = WWWHasError(www->error());
    Log::Info(std::string("MOREAPPS DownloadXML !WWWHasError = ") + TrueFalse(!failed));
    if (failed) {
        Log::Warning("MOREAPPS DownloadXML error: " + www->error());
        Invoke(&MoreAppsButton::SetDefaultOfflineImage, 0.5f);
        co_return;
    }
    // The day is stored once the transfer succeeds, before the content is judged. After a bad
    // answer, later enables that day read the older cached list if there is one; without a file
    // they download again.
    SetLastXMLDownloadDate(Calendar::DayOfMonth());
    Log::Info("MOREAPPS " + www->text());
    if (LooksLikeErrorPage(www->text())) {
        Log::Warning("MOREAPPS the list looks like an error page; the cached one stays");
        Invoke(&MoreAppsButton::SetDefaultOfflineImage, 0.25f);
        co_return;
    }
    parseXmlFileAndSetIcon(www->text(), localPath);
}

Routine MoreAppsButton::ReadCachedXML(std::string localPath) {
    // The cached file goes through the same request type and limits as a download, so a list over
    // the size limit is not accepted from disk either.
    auto www = WebRequest::Get(FileUrl(localPath), ListLimits());
    co_await WaitUntil([req = www.get()] { return req->isDone(); });
    if (WWWHasError(www->error())) {
        Log::Warning("MOREAPPS cannot read the cached list: " + www->error());
        co_return;  // hidden until the next enable
    }
    Log::Info("MOREAPPS " + www->text());
    parseXmlFileAndSetIcon(www->text(), "");
}

// `cacheTo` is where a freshly downloaded list is kept once it has been read well; empty for
// a list read from the cache.
void MoreAppsButton::parseXmlFileAndSetIcon(const std::string& xmlData,
                                            const std::string& cacheTo) {
    // DownloadXML has already made this test on a new list; here it catches a cached one.
    if (LooksLikeErrorPage(xmlData)) {
        Invoke(&MoreAppsButton::SetDefaultOfflineImage, 0.15f);
        return;
    }
    Log::Info("MOREAPPS parseXmlFileAndSetIcon");
    MoreAppsList list;
    std::string why;
    // Parsing comes before the write below, so malformed text never replaces a good cached list.
    if (!MoreAppsList::Parse(xmlData, list, why)) {
        Log::Warning("MOREAPPS the list is not well-formed XML (" + why + "); nothing is cached");
        SetDefaultOfflineImage();
        return;
    }
    // A failed write is only logged, and the list in memory is still used for this enable.
    if (!cacheTo.empty() && !WriteFileAtomically(cacheTo, xmlData, why))
        Log::Warning("MOREAPPS " + why);

    // No fallback picture is set here, nor for a missing chance entry below: the button stays
    // hidden as OnEnable left it.
    if (list.apps.empty()) {
        Log::Warning("MOREAPPS the list has no app entries");
        return;
    }
    const int count = static_cast<int>(list.apps.size());
    // The index is used unchecked, so this relies on the integer Range leaving out its upper
    // bound: with 3 apps, i must be 0, 1 or 2.
    const int i = Random::Range(0, count);
    Log::Info("MOREAPPS Nodes COunt = " + std::to_string(count));
    Log::Info("MOREAPPS Random Node Index = " + std::to_string(i));
    Log::Info("MOREAPPS " + list.apps[i].storeLink);
    Log::Info("MOREAPPS " + list.apps[i].imageLink);
    _storeLinkFromWeb = list.apps[i].storeLink;
    _imageLinkFromWeb = list.apps[i].imageLink;

    if (!list.hasChance) {
        Log::Warning("MOREAPPS the list has no chance entry");
        return;
    }
    Log::Info("MOREAPPS " + list.chanceMarkup);
    _showDownloadedImageChance = list.chance;
    Log::Info(fmt::format("MOREAPPS _showDownloadedImageChance = {}", _showDownloadedImageChance));

    const std::string iconPath = GetImageLocalFilePathFromURL(_imageLinkFromWeb);
    const std::string listPath = GetImageLocalFilePathFromURL(ListUrl());
    // An icon whose cache name equals the list's would share its file: the list would be read as a
    // picture, or the saved icon would overwrite it.
    if (iconPath.empty() || iconPath == listPath || !IsWebAddress(_imageLinkFromWeb)) {
        Log::Warning("MOREAPPS the icon address is refused: " + _imageLinkFromWeb);
        SetDefaultOfflineImage();
        return;
    }
    // An icon file already present is used without a transfer, so a changed picture under the same
    // name is not fetched while that file remains.
    if (Exists(iconPath)) {
        Log::Info("MOREAPPS LoadIconFromHDD");
        StartCoroutine(LoadIconFromHDD(iconPath));
    } else {
        Log::Info("MOREAPPS DownloadIcon");
        StartCoroutine(DownloadIcon(iconPath));
    }
}

// Common last step of both icon routines. A transfer error, an undecodable picture and a failed
// sprite creation all lead to one log line and a delayed fallback. True means _downloadedSprite is
// set, and the callers dereference it or measure it on that basis.
bool MoreAppsButton::TakeIcon(const WebRequest& www, const char* label) {
    Sprite picture;
    std::string why;
    if (WWWHasError(www.error())) {
        why = www.error();
    } else if (www.DecodePicture(picture, why)) {
        _downloadedSprite = Sprite::Create(www.url(), picture.width, picture.height,
                                           std::move(picture.pixels), {0.0f, 0.0f});
        if (_downloadedSprite) return true;
        why = "the picture cannot be made";
    }
    Log::Warning(std::string("MOREAPPS ") + label + " error: " + why);
    Invoke(&MoreAppsButton::SetDefaultOfflineImage, 0.5f);
    return false;
}

Routine MoreAppsButton::DownloadIcon(std::string localPath) {
    auto www = WebRequest::Get(_imageLinkFromWeb, PictureLimits());
    co_await WaitUntil([req = www.get()] { return req->isDone(); });
    if (!TakeIcon(*www, "DownloadIcon")) co_return;
    // An icon too narrow to show is not kept: it would only be deleted again.
    if (_downloadedSprite->width >= 32) {
        std::string err;
        // A failed save costs only the cached copy; the icon in memory can still be shown.
        if (!SavePictureAsPng(*_downloadedSprite, localPath, err)) Log::Warning("MOREAPPS " + err);
        Log::Info("MOREAPPS DownloadIcon Success");
    } else {
        Log::Warning(fmt::format("MOREAPPS the icon is {} pixels wide; it is not cached",
                                 _downloadedSprite->width));
    }
    TrySetDownloadIconAndLink(localPath);
}

Routine MoreAppsButton::LoadIconFromHDD(std::string localPath) {
    auto www = WebRequest::Get(FileUrl(localPath), PictureLimits());
    co_await WaitUntil([req = www.get()] { return req->isDone(); });
    if (!TakeIcon(*www, "LoadIconFromHDD")) {
        // The cached copy is ours to drop: kept, it would fail every day and the icon would
        // never be fetched again.
        std::error_code ec;
        fs::remove(localPath, ec);
        co_return;
    }
    Log::Info("MOREAPPS LoadIconFromHDD Success");
    TrySetDownloadIconAndLink(localPath);
}

void MoreAppsButton::TrySetDownloadIconAndLink(const std::string& localPath) {
    // The chance becomes a threshold the draw must exceed. A chance of 0.25 gives t = 0.75, so a
    // draw of 0.9 shows the downloaded icon and 0.5 a built-in one. A chance of 0 gives t = 1,
    // which no draw up to 1 exceeds.
    const double t = 1.0 - _showDownloadedImageChance;
    Log::Info(fmt::format("MOREAPPS TrySetDownloadIconAndLink, chance = {}", t));
    const float r = Random::Range(0.0f, 1.0f);
    const int width = _downloadedSprite ? _downloadedSprite->width : 0;
    // Width matters as well as luck: at 33 pixels the icon may be shown, at 32 it stays cached but
    // is not shown, and at 31 its file is removed below.
    if (t < r && width > 32) {
        Log::Info("MOREAPPS TrySetDownloadIconAndLink = SUCCESS");
        // Set together with the sprite, so a press opens the promoted game's link and not a
        // built-in one.
        _usesDownloadedLink = true;
        if (Image* image = _image.get()) image->sprite = SpriteRef(_downloadedSprite);
        SetCanvasGroup(true);
        return;
    }
    SetDefaultOfflineImage();
    // A broken or placeholder icon is fetched again next time.
    if (width < 32 && Exists(localPath)) {
        std::error_code ec;
        fs::remove(localPath, ec);
    }
}

void MoreAppsButton::SetDefaultOfflineImage() {
    // Comes before the check for pictures, so the button becomes visible even when _sprites is
    // empty.
    SetCanvasGroup(true);
    _usesDownloadedLink = false;
    if (_sprites.empty()) {
        Log::Warning("MOREAPPS the button has no built-in pictures");
        return;
    }
    // One index serves both _sprites and _urls, so the two lists must keep the same order.
    _index = Random::Range(0, static_cast<int>(_sprites.size()));
    if (Image* image = _image.get()) image->sprite = _sprites[_index];
}

void MoreAppsButton::OnPressMoreApps() {
    AnalyticsIntegration::LogEvent("MOREAPPS OnPressMoreApps");
    // _urls may be shorter than _sprites; for a picture without a link the press is recorded as an
    // event but opens nothing.
    if (_usesDownloadedLink) {
        Log::Info("MOREAPPS OPEN LINK " + _storeLinkFromWeb);
        Application::OpenURL(_storeLinkFromWeb);
    } else if (_index >= 0 && _index < static_cast<int>(_urls.size())) {
        Log::Info("MOREAPPS OPEN LINK " + _urls[_index]);
        Application::OpenURL(_urls[_index]);
    }
}

void MoreAppsButton::SetButtonActive(bool isActive) {
    if (Object* o = _buttonGO.get()) o->SetActive(isActive);
}

void MoreAppsButton::SetCanvasGroup(bool isActive) {
    CanvasGroup* g = _canvasGroup.get();
    if (!g) return;
    // Alpha alone would leave an invisible button that still takes presses, so both input switches
    // change with it.
    g->alpha = isActive ? 1.0f : 0.0f;
    g->interactable = isActive;
    g->SetBlocksRaycasts(isActive);
}

}  // namespace sf
