#include "promo/new_game_test.h"

#include <cctype>
#include <utility>

#include "app/platform_bridge.h"
#include "app/settings.h"
#include "common/scene_factors.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "promo/promotion_answer.h"

using namespace engine;

namespace {

constexpr const char* kModule = "promo";

constexpr const char* kQueryPath =
    "/kivgame/index.php/json/get_assigned_game_ads?current_game=com.quellora.zirvalo";
constexpr const char* kQueryHeader = "Content-Type: application/json; charset=utf-8";
constexpr const char* kQueryTag = "POST Request new";
constexpr const char* kIconTag = "NEWPOST";
constexpr const char* kProbeTag = "GET connection";
constexpr const char* kNoPromotionId = "323";

// The answer is a few hundred bytes of JSON and the icon a small picture; anything far larger is not
// what the server is meant to send, and is refused before it costs memory.
constexpr size_t kMaxAnswerBytes = size_t(64) << 10;
constexpr size_t kMaxIconBytes = size_t(2) << 20;
// Drawn at 0.38 of its size in a frame of about 130 pixels: a bigger picture only costs memory, and a
// small file can announce a huge one.
constexpr int kMaxIconSide = 1024;

constexpr const char* kFramePicture = "new_game_frame.png";
constexpr const char* kRingPicture = "new_game_circle.png";
constexpr Vec2 kCentreInFrame{63, 83}; // the round window of the frame picture
constexpr float kIconScale = 0.38f;
constexpr int kIconZ = -1; // behind the frame's picture
constexpr int kRingZ = -2; // behind the icon
constexpr double kRingTurnSeconds = 2.2;
constexpr float kPulseScale = 0.95f;
constexpr double kPulseSeconds = 0.3, kPulseRestSeconds = 0.2;

bool succeeded(const HttpResponse* response) {
    return response && response->succeeded && response->statusCode == 200;
}

// The platform opens whatever it is given; a promoted link may only lead to a web page.
bool isWebLink(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

HttpClient& sharedClient() {
    return HttpClient::shared(
        [](std::function<void()> task) { Director::instance().postToMainThread(std::move(task)); });
}

} // namespace

NewGame_Test::NewGame_Test() {
    const SceneFactors f = sceneFactors();
    sx_ = f.sx;
    sy_ = f.sy;
}

// Calling the fetch off is what keeps late answers away (the client delivers none after it) and stops its
// transfers, so a hanging icon download cannot hold the shared queue for the next screen's node. The
// shared client itself is left alone here, since that node may already be fetching through it.
NewGame_Test::~NewGame_Test() {
    abandonFetch();
}

std::unique_ptr<NewGame_Test> NewGame_Test::create() {
    return std::make_unique<NewGame_Test>();
}

HttpRequest NewGame_Test::fetchRequest(Step step) {
    HttpRequest request;
    request.cancelToken = *fetch_;
    request.onResponse = [this, step](const HttpResponse& response) { (this->*step)(&response); };
    return request;
}

void NewGame_Test::abandonFetch() {
    if (fetch_) fetch_->cancel();
    fetch_.reset();
}

void NewGame_Test::endFetch() {
    abandonFetch();
    stage_ = Stage::Ended;
}

void NewGame_Test::set_newicon(float x, float y) {
    x_ = x;
    y_ = y;
    New_getstring_web(0);
}

void NewGame_Test::New_getstring_web(float /*dt*/) {
    const std::string& endpoint = settings().promoEndpoint;
    if (endpoint.empty()) {
        endFetch();
        return;
    }
    abandonFetch(); // a new fetch: answers of an earlier one no longer count
    fetch_.emplace();
    stage_ = Stage::Querying;
    HttpRequest request = fetchRequest(&NewGame_Test::New_onHttpRequestCompleted);
    request.method = HttpMethod::Get;
    request.url = endpoint + kQueryPath;
    request.headers = {kQueryHeader};
    request.tag = kQueryTag;
    request.maxBodyBytes = kMaxAnswerBytes;
    sharedClient().sendImmediate(std::move(request));
}

void NewGame_Test::New_onHttpRequestCompleted(const HttpResponse* response) {
    if (stage_ != Stage::Querying) return;
    if (!succeeded(response)) return endFetch();
    PromotionAnswer promotion = readPromotionAnswer(response->body);
    switch (promotion.outcome) {
    case PromotionAnswer::Outcome::Promotion:
        break;
    case PromotionAnswer::Outcome::ServerSaid:
        return endFetch();
    case PromotionAnswer::Outcome::NoObject:
        logWarning(kModule, "promotion answer holds no JSON object; no promotion shown");
        return endFetch();
    case PromotionAnswer::Outcome::Malformed:
        logWarning(kModule,
                   "promotion answer lacks data[0] with string app_url, app_icon and id; no promotion shown");
        return endFetch();
    }
    appUrl_ = std::move(promotion.appUrl);
    appIcon_ = std::move(promotion.appIcon);
    appId_ = std::move(promotion.id);
    if (appId_ == kNoPromotionId) return endFetch();
    New_loadImage(appIcon_);
}

void NewGame_Test::New_loadImage(const std::string& address) {
    if (!fetch_) return;
    stage_ = Stage::Downloading;
    HttpRequest request = fetchRequest(&NewGame_Test::New_onRequestImgCompleted);
    request.method = HttpMethod::Post;
    request.url = address;
    request.tag = kIconTag;
    request.maxBodyBytes = kMaxIconBytes;
    sharedClient().send(std::move(request));
}

void NewGame_Test::New_onRequestImgCompleted(const HttpResponse* response) {
    if (stage_ != Stage::Downloading) return;
    if (!succeeded(response)) return endFetch();
    // decodeImage warns about a body it cannot read.
    iconImage_ = decodeImage(reinterpret_cast<const uint8_t*>(response->body.data()), response->body.size(),
                             "promotion icon", kMaxIconSide);
    if (iconImage_.empty()) return endFetch();
    New_check_connection(kProbeTag);
}

void NewGame_Test::New_check_connection(const std::string& tag) {
    if (!fetch_) return;
    stage_ = Stage::Probing;
    HttpRequest request = fetchRequest(&NewGame_Test::New_onRequestconnectionCompleted);
    request.method = HttpMethod::Get;
    request.url = settings().probeUrl;
    request.tag = tag;
    sharedClient().sendImmediate(std::move(request));
}

void NewGame_Test::New_onRequestconnectionCompleted(const HttpResponse* response) {
    if (stage_ != Stage::Probing) return;
    if (!succeeded(response)) {
        iconImage_ = Image{};
        return endFetch();
    }
    buildIcon();
    abandonFetch(); // done: nothing of it is in flight any more
    stage_ = Stage::Shown;
}

void NewGame_Test::buildIcon() {
    if (frame_) removeChild(frame_);
    if (button_) removeChild(button_);

    frame_ = addChild(Sprite::create(kFramePicture));
    frame_->setScale(sx_, sy_);
    frame_->setPosition(x_ * sx_, y_ * sy_);

    auto icon = Sprite::createWithTexture(Texture::fromImage(iconImage_, "promotion icon"));
    iconImage_ = Image{};
    icon->setScale(kIconScale);
    icon->setPosition(kCentreInFrame);
    frame_->addChild(std::move(icon), kIconZ);

    auto ring = Sprite::create(kRingPicture);
    ring->setPosition(kCentreInFrame);
    ring->runAction(repeatForever(rotateBy(kRingTurnSeconds, 360)));
    frame_->addChild(std::move(ring), kRingZ);

    frame_->runAction(repeatForever(sequence(scaleTo(kPulseSeconds, kPulseScale * sx_, kPulseScale * sy_),
                                             scaleTo(kPulseSeconds, sx_, sy_), delay(kPulseRestSeconds))));

    button_ = addChild(ui::Button::create(kFramePicture));
    button_->setScale(sx_, sy_);
    button_->setPosition(x_ * sx_, y_ * sy_);
    button_->setOpacity(0); // invisible, still takes touches
    button_->addTouchEventListener(
        [this](ui::Button* sender, ui::Button::TouchEventType type) { event(sender, type); });

    linkToOpen_ = appUrl_;
}

void NewGame_Test::event(ui::Button* sender, ui::Button::TouchEventType type) {
    if (type != ui::Button::TouchEventType::ENDED || sender != button_ || !button_) return;
    if (!isWebLink(linkToOpen_)) {
        logWarningOnce(kModule, linkToOpen_,
                       "promoted link is not a web address; not opened: " + linkToOpen_);
        return;
    }
    openLink(linkToOpen_);
}

void NewGame_Test::destroy_newicon() {
    if (stage_ != Stage::Shown && stage_ != Stage::Idle) endFetch();
    abandonFetch();
    HttpClient::destroyShared();
}
