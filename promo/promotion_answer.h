// The promotion server's answer: which app to advertise, read from the body of the promotion query.
//
// Contract: readPromotionAnswer never throws and never logs. It reads the string members "app_url",
// "app_icon" and "id" of the first element of the array "data". The answer comes off the network, so
// the parse is iterative: nesting of any depth costs heap memory bounded by the body, never stack.
#pragma once

#include <string>

struct PromotionAnswer {
    enum class Outcome {
        Promotion,  // the three fields are filled (the id may still be the "no promotion" one)
        ServerSaid, // the body holds "error" or "!DOCTYPE": the server's way of saying "nothing for you"
        NoObject,   // no '}' anywhere: no JSON object to read
        Malformed,  // not JSON, or data[0] lacks one of the three strings
    };
    Outcome outcome = Outcome::Malformed;
    std::string appUrl, appIcon, id;
};

// The body as it came; whatever follows its last '}' is ignored, as the server may append junk.
PromotionAnswer readPromotionAnswer(const std::string& body);
