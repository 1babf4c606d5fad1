#pragma once
#include <string>
#include <vector>

// The materials of the house's furniture and props: each is the picture
// "Models/House/Textures/<name>.png", painted by gen_house_textures and named
// by the meshes gen_house_models writes.
namespace tool {

inline const std::vector<std::string>& houseMaterials()
{
    static const std::vector<std::string> names = {
        // rooms
        "floor_oak", "floor_tiles", "wall_kitchen", "wall_tiles", "wall_living", "wall_bedroom", "skirting",
        "window_night", "door_wood", "ceiling",
        // furniture
        "cabinet", "countertop", "wood_dark", "wood_light", "steel", "enamel", "stove_top", "fabric_sofa",
        "bedding", "linen", "rug", "books", "plastic_dark", "radio", "leather", "brass", "lampshade", "cushion",
        // props
        "ceramic_white", "ceramic_blue", "banana", "carton_cream", "sugar_jar", "suit", "terracotta", "leaves",
        "apple", "painting_sea", "photo", "kettle_enamel", "brush", "paper", "toy_wood",
        // the kids' room
        "wall_nursery", "curtain_kids", "block_a", "block_b", "block_c", "ball", "drum", "crayon", "doll_dress",
        "doll_face", "doll_hair", "bubble", "marble", "play_mat", "button_red", "star_sticker", "train_red", "track",
        // the dining room
        "floor_parquet", "wall_dining", "glass", "wax", "newspaper", "placemat",
        // the front hall
        "wall_hall", "stair_carpet", "flowers", "slipper", "doormat", "headlights",
    };
    return names;
}

inline bool isHouseMaterial(const std::string& name)
{
    for (const std::string& n : houseMaterials())
        if (n == name)
            return true;
    return false;
}

}
