#pragma once

#include "base/Json.h"

#include <memory>
#include <string>

// A channel as the channel lists send it. Records of different actions name the same things
// differently; the reader takes each name in turn and never rejects a record.
//
// Reading: numbers arrive as numbers or as text; an absent number reads 0. Fields read as text
// ("%@") hold "(null)" when their key is absent; fields taken unchanged stay empty.
class Pindao {
public:
    // The kind bits of `statusValue`: posting rules and the channel's home screen at once.
    enum KindBit : long {
        kAnonymous = 1,
        kPicture = 2,
        kVoice = 4,
        kPublic = 8,
        kProtected = 16,
        kPaidMoney = 32,
        kPaidPoints = 64,
        kCertification = 128,
    };

    // "id", else "kind_id", as text.
    std::string pindaoId;
    // The creator's member id, as text.
    std::string uid;
    // "kind", else "title", else "bbs_kind"; empty with none.
    std::string name;
    // "img_id" as a decimal integer ("0012" -> "12").
    std::string imageId = "0";
    std::string desc;
    double gps_lat = 0;
    double gps_lng = 0;
    std::string addr;
    std::string tips;
    // Fans ("user_num"), decimal.
    std::string userNum = "0";
    // "create_time", Unix seconds.
    long long createTimeSeconds = 0;
    std::string distance;
    // Posts today ("cur_post_num"), decimal.
    std::string todayPostNum = "0";
    // "k_status": the KindBit values.
    long statusValue = 0;
    // The channel's category ("class_id" as text, "class_name").
    std::string kindId;
    std::string kindName;
    std::string postNum = "0";
    std::string replyNum = "0";
    // Certification label: hex colour and text.
    std::string label_color;
    std::string label_name;
    // "kind_auth": who may post.
    long channelPm = 0;

    // The creation time as a friendly text ("3小时前"), relative to the moment it is asked for: lists
    // read many channels and show few, and a text made when the list arrived would go stale.
    // kept-uncalled: one of the channel record's fields; no channel screen shows its age yet
    std::string createTime() const;

    static std::shared_ptr<Pindao> getPindaoByJson(const base::Json& json);
};
