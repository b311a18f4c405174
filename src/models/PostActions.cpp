#include "models/PostActions.h"

#include "core/net/ApiUrl.h"

namespace postactions {

ActionCall SetPostFlag::call() const
{
    return {set ? ApiUrl::getSetPostTop() : ApiUrl::getCancelPostTop(),
        {{"uid", uid}, {"post_id", postId}, {"flag", flag}}};
}

ActionCall DeletePost::call() const
{
    return {ApiUrl::delPostUrlStr(), {{"post_id", postId}, {"uid", uid}}};
}

} // namespace postactions
