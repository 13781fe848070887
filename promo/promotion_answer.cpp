#include "promo/promotion_answer.h"

#include <rapidjson/document.h>

namespace {

// The first element of "data" with its three string members; false when any is missing or not a string.
bool readFields(const std::string& text, PromotionAnswer& out) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    const rapidjson::Value& root = document;
    const auto data = root.FindMember("data");
    if (data == root.MemberEnd() || !data->value.IsArray() || data->value.Empty()) return false;
    const rapidjson::Value& first = data->value[0];
    if (!first.IsObject()) return false;
    std::string* fields[] = {&out.appUrl, &out.appIcon, &out.id};
    const char* names[] = {"app_url", "app_icon", "id"};
    for (int i = 0; i < 3; ++i) {
        const auto member = first.FindMember(names[i]);
        if (member == first.MemberEnd() || !member->value.IsString()) return false;
        fields[i]->assign(member->value.GetString(), member->value.GetStringLength());
    }
    return true;
}

} // namespace

PromotionAnswer readPromotionAnswer(const std::string& body) {
    PromotionAnswer answer;
    if (body.find("error") != std::string::npos || body.find("!DOCTYPE") != std::string::npos) {
        answer.outcome = PromotionAnswer::Outcome::ServerSaid;
        return answer;
    }
    const size_t lastBrace = body.rfind('}');
    if (lastBrace == std::string::npos) {
        answer.outcome = PromotionAnswer::Outcome::NoObject;
        return answer;
    }
    if (readFields(body.substr(0, lastBrace + 1), answer)) {
        answer.outcome = PromotionAnswer::Outcome::Promotion;
        return answer;
    }
    answer = PromotionAnswer{};
    answer.outcome = PromotionAnswer::Outcome::Malformed;
    return answer;
}
