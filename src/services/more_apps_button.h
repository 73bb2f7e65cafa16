#pragma once
// The menu's "more games" button. It shows one of the built-in pictures with its store link,
// or, as often as the maker's daily list says, a promoted game's icon from that list. The list
// is downloaded at most once a day ("XML_DAY") and kept in the data folder with the icons, so
// the button also works offline. Every enable runs the procedure anew; the button stays
// invisible until it has a picture.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace sf {

class MoreAppsButton : public Component {
    SF_COMPONENT(MoreAppsButton)
  public:
    static inline Ref<MoreAppsButton> Instance;

    // Set by templates.
    Ref<Object> _buttonGO;
    Ref<Image> _image;
    std::vector<SpriteRef> _sprites;  // built-in pictures
    std::vector<std::string> _urls;   // the store link of each, same order
    std::string xmlUrl;               // empty: the list address of the services settings
    Ref<CanvasGroup> _canvasGroup;

    // State at run time.
    int32_t _index = 0;  // the built-in picture shown
    std::string _imageLinkFromWeb;
    std::string _storeLinkFromWeb;
    SpritePtr _downloadedSprite;
    double _showDownloadedImageChance = 0.0;
    bool _usesDownloadedLink = false;

    void OnEnable() override;

    void OnPressMoreApps();
    void SetDefaultOfflineImage();
    void SetButtonActive(bool isActive);
    void SetCanvasGroup(bool isActive);
    // The cached copy of a downloaded file; empty (with a log line) when its name is refused.
    std::string GetImageLocalFilePathFromURL(const std::string& imageLink) const;
    static int LastXMLDownloadDate();
    static void SetLastXMLDownloadDate(int day);

    template <class R>
    void Describe(R& r) {
        r("_buttonGO", _buttonGO);
        r("_image", _image);
        r("_sprites", _sprites);
        r("_urls", _urls);
        r("xmlUrl", xmlUrl);
        r("_canvasGroup", _canvasGroup);
        r.Method("OnPressMoreApps", &MoreAppsButton::OnPressMoreApps);
        r.Method("SetDefaultOfflineImage", &MoreAppsButton::SetDefaultOfflineImage);
    }

  private:
    Routine DownloadXML(std::string url, std::string localPath);
    Routine ReadCachedXML(std::string localPath);
    void parseXmlFileAndSetIcon(const std::string& xmlData, const std::string& cacheTo);
    Routine DownloadIcon(std::string localPath);
    Routine LoadIconFromHDD(std::string localPath);
    // The picture a transfer brought, or nothing (logged) when it is not a usable one.
    bool TakeIcon(const class WebRequest& request, const char* label);
    void TrySetDownloadIconAndLink(const std::string& localPath);
    std::string ListUrl() const;
};

}  // namespace sf
