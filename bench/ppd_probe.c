/* The start-up baseline: a small C program doing the PPD work of "halden ppd" (open the
 * PPD, mark its defaults, print every option's keyword, default, marked choice and
 * choices as JSON) with libcups alone. "ppd_probe --help" prints its usage only. */
#include <cups/ppd.h>
#include <stdio.h>
#include <string.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

static void printOption(ppd_file_t* ppd, const ppd_option_t* option, int* first) {
    const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, option->keyword);
    printf("%s{\"keyword\":\"%s\",\"mainAlias\":\"%s\",\"default\":\"%s\",\"marked\":\"%s\",\"choices\":[", *first ? "" : ",",
           option->keyword, option->text, option->defchoice, marked ? marked->choice : "");
    for (int c = 0; c < option->num_choices; ++c)
        printf("%s{\"keyword\":\"%s\",\"alias\":\"%s\"}", c ? "," : "", option->choices[c].choice,
               option->choices[c].text);
    printf("]}");
    *first = 0;
}

int main(int argc, char** argv) {
    if (argc != 2 || strcmp(argv[1], "--help") == 0) {
        puts("usage: ppd_probe FILE");
        return argc == 2 ? 0 : 2;
    }
    ppd_file_t* ppd = ppdOpenFile(argv[1]);
    if (!ppd) {
        fputs("ppd_probe: cannot open the PPD\n", stderr);
        return 1;
    }
    ppdMarkDefaults(ppd);
    int first = 1;
    printf("{\"product\":\"%s\",\"options\":[", ppd->product ? ppd->product : "");
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t* group = &ppd->groups[g];
        for (int o = 0; o < group->num_options; ++o) printOption(ppd, &group->options[o], &first);
        for (int s = 0; s < group->num_subgroups; ++s)
            for (int o = 0; o < group->subgroups[s].num_options; ++o)
                printOption(ppd, &group->subgroups[s].options[o], &first);
    }
    printf("]}\n");
    ppdClose(ppd);
    return 0;
}
