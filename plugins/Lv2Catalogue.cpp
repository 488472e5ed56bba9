#include "plugins/Lv2Catalogue.h"

#include "plugins/PluginCategories.h"

#include <juce_audio_processors/format_types/LV2_SDK/lilv/lilv/lilv.h>

#include <limits>

namespace
{
constexpr const char* rdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
constexpr const char* rdfsComment = "http://www.w3.org/2000/01/rdf-schema#comment";
constexpr const char* doapDescription = "http://usefulinc.com/ns/doap#description";
constexpr const char* doapShortDescription = "http://usefulinc.com/ns/doap#shortdesc";
constexpr const char* audioPortUri = "http://lv2plug.in/ns/lv2core#AudioPort";
constexpr const char* inputPortUri = "http://lv2plug.in/ns/lv2core#InputPort";
constexpr const char* outputPortUri = "http://lv2plug.in/ns/lv2core#OutputPort";

/** A node the catalogue made, freed with it. */
struct OwnedNode
{
    OwnedNode(LilvWorld* world, const char* uri) : node(lilv_new_uri(world, uri)) {}
    explicit OwnedNode(LilvNode* made) : node(made) {}
    ~OwnedNode() { lilv_node_free(node); }
    OwnedNode(const OwnedNode&) = delete;
    OwnedNode& operator=(const OwnedNode&) = delete;
    LilvNode* node;
};

juce::String text(const LilvNode* node)
{
    return node != nullptr ? juce::String::fromUTF8(lilv_node_as_string(node)) : juce::String();
}

/** The first text the plug-in gives for the property, on one line. */
juce::String firstValue(LilvWorld* world, const LilvPlugin* plugin, const char* property)
{
    const OwnedNode predicate(world, property);
    auto* values = lilv_plugin_get_value(plugin, predicate.node);
    juce::String found;
    LILV_FOREACH(nodes, i, values)
    {
        const auto* value = lilv_nodes_get(values, i);
        if (lilv_node_is_string(value) || lilv_node_is_literal(value))
        {
            found = text(value);
            break;
        }
    }
    lilv_nodes_free(values);
    // A comment written over several lines reads as one in a table cell.
    auto words = juce::StringArray::fromTokens(found, " \t\r\n", "");
    words.removeEmptyStrings();
    return words.joinIntoString(" ");
}

juce::String commentOf(LilvWorld* world, const LilvPlugin* plugin)
{
    for (const char* property : {rdfsComment, doapDescription, doapShortDescription})
        if (auto found = firstValue(world, plugin, property); found.isNotEmpty())
            return found;
    return {};
}

/** The class and the parents the loaded bundles give it, up to the root; a class that loops back
    on itself ends the walk. */
juce::StringArray classChain(LilvWorld* world, const juce::String& classUri)
{
    juce::StringArray chain;
    const auto* classes = lilv_world_get_plugin_classes(world);
    for (auto uri = classUri; uri.isNotEmpty() && !chain.contains(uri);)
    {
        chain.add(uri);
        const OwnedNode node(world, uri.toRawUTF8());
        const auto* pluginClass = lilv_plugin_classes_get_by_uri(classes, node.node);
        const auto* parent = pluginClass != nullptr ? lilv_plugin_class_get_parent_uri(pluginClass) : nullptr;
        uri = text(parent);
    }
    return chain;
}

struct Filing
{
    juce::String category;
    bool generator = false;
};

/** The category of the plug-in: the first of its declared classes that is, or lies below, a standard
    class gives that class's label; a plug-in of none of them keeps the label of the class the bundles
    give it. */
Filing filingOf(LilvWorld* world, const LilvPlugin* plugin)
{
    const OwnedNode predicate(world, rdfType);
    auto* types = lilv_plugin_get_value(plugin, predicate.node);
    Filing filing;
    bool found = false;
    LILV_FOREACH(nodes, i, types)
    {
        const auto* type = lilv_nodes_get(types, i);
        if (!lilv_node_is_uri(type))
            continue;
        for (const auto& uri : classChain(world, text(type)))
        {
            const auto* standard = PluginCategories::findLv2Class(uri);
            if (standard == nullptr)
                continue;
            // The root class says nothing about the plug-in while another class may.
            if (standard->root)
                break;
            filing.category = standard->label;
            for (const auto& above : classChain(world, uri))
                if (const auto* c = PluginCategories::findLv2Class(above); c != nullptr && c->generator)
                    filing.generator = true;
            found = true;
            break;
        }
        if (found)
            break;
    }
    lilv_nodes_free(types);
    if (!found)
        filing.category = text(lilv_plugin_class_get_label(lilv_plugin_get_class(plugin)));
    return filing;
}
} // namespace

Lv2Catalogue::Lv2Catalogue(const juce::FileSearchPath& folders) : world(lilv_world_new())
{
    juce::StringArray paths;
    for (int i = 0; i < folders.getNumPaths(); ++i)
        paths.add(folders[i].getFullPathName());
    const OwnedNode path(lilv_new_string(world, paths.joinIntoString(":").toRawUTF8()));
    lilv_world_set_option(world, LILV_OPTION_LV2_PATH, path.node);
    lilv_world_load_all(world);
}

Lv2Catalogue::~Lv2Catalogue()
{
    lilv_world_free(world);
}

juce::StringArray Lv2Catalogue::pluginUris() const
{
    juce::StringArray uris;
    const auto* plugins = lilv_world_get_all_plugins(world);
    LILV_FOREACH(plugins, i, plugins)
    uris.add(text(lilv_plugin_get_uri(lilv_plugins_get(plugins, i))));
    return uris;
}

std::unique_ptr<juce::PluginDescription> Lv2Catalogue::describe(const juce::String& uri) const
{
    const OwnedNode node(world, uri.toRawUTF8());
    const auto* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node.node);
    if (plugin == nullptr)
        return {};

    auto d = std::make_unique<juce::PluginDescription>();
    {
        const OwnedNode name(lilv_plugin_get_name(plugin));
        d->name = text(name.node);
    }
    {
        const OwnedNode author(lilv_plugin_get_author_name(plugin));
        d->manufacturerName = text(author.node);
    }
    // The table's description column shows the descriptive name where it differs from the name.
    const auto comment = commentOf(world, plugin);
    d->descriptiveName = comment.isNotEmpty() ? comment : d->name;
    d->pluginFormatName = "LV2";

    const OwnedNode audio(world, audioPortUri), input(world, inputPortUri), output(world, outputPortUri);
    d->numInputChannels = (int) lilv_plugin_get_num_ports_of_class(plugin, audio.node, input.node, nullptr);
    d->numOutputChannels = (int) lilv_plugin_get_num_ports_of_class(plugin, audio.node, output.node, nullptr);

    const auto filing = filingOf(world, plugin);
    d->category = filing.category;
    d->isInstrument = filing.generator;

    char* bundlePath = lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_bundle_uri(plugin)), nullptr);
    if (bundlePath != nullptr)
    {
        d->lastFileModTime = juce::File(juce::String::fromUTF8(bundlePath)).getLastModificationTime();
        lilv_free(bundlePath);
    }
    d->lastInfoUpdateTime = juce::Time::getCurrentTime();

    // The identifier and the unique id are those the framework's LV2 format gives, so a plug-in keeps
    // the type id that projects store for it.
    d->fileOrIdentifier = text(lilv_plugin_get_uri(plugin));
    d->uniqueId = d->deprecatedUid =
        juce::DefaultHashFunctions::generateHash(d->fileOrIdentifier, std::numeric_limits<int>::max());
    return d;
}
