# quorlin1-xscreensaver's editing of a ~/.xscreensaver: the file on standard input, the edited
# file on standard output. Run by quorlin1-xscreensaver, which owns the files themselves (the
# lock, the backup, the rename); here is only the text.
#   perl xscreensaver_list.pl add|remove <command word> <system defaults>
# The file is read as XScreenSaver reads it: a line ending in a backslash goes on in the next
# one, then \n, \t, \r and \<char> are unescaped, then a line whose first character (after
# blanks) is #, ! or ; is a comment; "name: value" with the name compared case-blind, the last
# of a name winning. The programs: value is split into entries at its \n; blank entries do not
# count. An entry is this hack's when its program's name is quorlin1. "add" puts the entry on
# a line of its own after the last one, or switches on a switched-off one; "remove" takes each
# of this hack's entries out, with the lines it holds alone. Every other byte stays, and
# "selected:" (the chosen entry's place, from 0) follows its entry; a choice past the end stays
# as far past it. The result is read again and compared with what was meant before it is
# written: an edit that would change anything else is refused.
# Its exit codes are the constants below (quorlin1-xscreensaver's case names them); with each but
# WRITTEN and NOTHING_TO_DO, one line on stderr says why. Loaded by another Perl program (the
# tests' fuzzing), it runs nothing: edit() is the text's edit and refusals die with their code.
use strict;
use warnings;

use constant {
  WRITTEN => 0,          # the edited file on stdout; notes for the user on stderr, one a line
  NOT_SETTINGS => 2,     # not a file XScreenSaver reads as settings
  NOTHING_TO_DO => 3,    # the hack is already in the list (add), or not in it (remove)
  NO_SYSTEM_LIST => 4,   # XScreenSaver's own list of hacks is missing
  UNUSUAL => 5,          # a shape not edited here, to mend by hand
  CANNOT_WRITE => 6,     # the output could not be written (the system's reason)
};

# A refusal: its exit code and the line that says why, thrown to main.
sub finish {
  my ($code, $message) = @_;
  die { code => $code, message => $message };
}
sub not_settings { finish(NOT_SETTINGS, $_[0]) }
sub unusual { finish(UNUSUAL, $_[0]) }

# The physical lines of a text: their starts, the end of their text and whether a newline
# ends them.
sub physical_lines {
  my ($text) = @_;
  my @lines;
  my $start = 0;
  my $size = length $text;
  while ($start < $size) {
    my $newline = index($text, "\n", $start);
    if ($newline < 0) {
      push @lines, { start => $start, end => $size, newline => 0 };
      last;
    }
    push @lines, { start => $start, end => $newline, newline => 1 };
    $start = $newline + 1;
  }
  return \@lines;
}

# A text as XScreenSaver's reader sees it. Each physical line knows whether its final backslash
# joins the next one; each logical line holds its physical lines (first, last) and its
# characters once joined and unescaped, each with the bytes of the file it came from
# ([char, from, to]). The newline that ends a logical line is left out: XScreenSaver strips it.
sub parse {
  my ($text) = @_;
  my $lines = physical_lines($text);
  my @logical;
  my $i = 0;
  while ($i < @$lines) {
    my $first = $i;
    my @raw;
    while (1) {
      my $line = $lines->[$i];
      my $length = $line->{end} - $line->{start};
      push @raw, [substr($text, $_, 1), $_] for $line->{start} .. $line->{end} - 1;
      # The reader joins a line longer than two bytes with its newline (so not a backslash
      # alone) that ends in a backslash; without a newline at the end of the file, it drops
      # the last two bytes where the first of them is a backslash.
      $line->{joins} = $line->{newline} && @raw + 1 > 2 && $raw[-1][0] eq "\\";
      if ($line->{joins}) {
        pop @raw;
        # A backslash left before the one that joins takes in what follows (the next line's
        # first byte, or an empty next line whole): what follows is read as this line leaves it.
        $line->{carries} = $raw[-1][0] eq "\\";
      } elsif (!$line->{newline} && @raw > 2 && $raw[-2][0] eq "\\") {
        # What the line holds is read up to those two bytes, where they lie on it and follow
        # no other backslash (which a backslash put after it would pair with).
        $line->{read_to} = $raw[-2][1] if $raw[-2][1] >= $line->{start} && $raw[-3][0] ne "\\";
        splice @raw, -2;
      }
      last if !$line->{joins} || $i + 1 >= @$lines;
      $i++;
    }
    my @chars;
    my %escape = (n => "\n", r => "\r", t => "\t");
    for (my $j = 0; $j < @raw; $j++) {
      my ($char, $at) = @{$raw[$j]};
      if ($char ne "\\") {
        push @chars, [$char, $at, $at + 1];
      } elsif ($j + 1 < @raw) {
        my $next = $raw[++$j];
        push @chars, [$escape{$next->[0]} // $next->[0], $at, $next->[1] + 1];
      } else {
        last;  # a backslash at the very end ends the string there
      }
    }
    push @logical, describe({ first => $first, last => $i, chars => \@chars });
    $i++;
  }
  return { text => $text, lines => $lines, logical => \@logical };
}

sub blank { return $_[0] eq ' ' || $_[0] eq "\t" || $_[0] eq "\r" || $_[0] eq "\n" }

# Whether a logical line is a comment (or blank), a setting (its name and where its value
# starts) or a line XScreenSaver cannot read.
sub describe {
  my ($logical) = @_;
  my $chars = $logical->{chars};
  my $start = 0;
  $start++ while $start < @$chars && blank($chars->[$start][0]);
  $logical->{text} = join '', map { $_->[0] } @$chars;
  if ($start == @$chars || index('#!;', $chars->[$start][0]) >= 0) {
    $logical->{kind} = 'comment';
    return $logical;
  }
  my $colon = $start;
  $colon++ while $colon < @$chars && $chars->[$colon][0] ne ':';
  if ($colon == @$chars) {
    $logical->{kind} = 'unreadable';
    return $logical;
  }
  $logical->{kind} = 'setting';
  $logical->{name} = join '', map { $_->[0] } @$chars[$start .. $colon - 1];
  $logical->{colon} = $colon;
  return $logical;
}

# The value of a setting: the indexes of its first and last characters that are not blank
# (first > last when it is empty).
sub value_span {
  my ($logical) = @_;
  my $chars = $logical->{chars};
  my ($first, $last) = ($logical->{colon} + 1, $#$chars);
  $first++ while $first <= $last && blank($chars->[$first][0]);
  $last-- while $last >= $first && blank($chars->[$last][0]);
  return ($first, $last);
}

sub value_of {
  my ($logical) = @_;
  my ($first, $last) = value_span($logical);
  return join '', map { $_->[0] } @{$logical->{chars}}[$first .. $last];
}

# The settings of a name, in their order (XScreenSaver keeps the last).
sub settings_named {
  my ($parsed, $name) = @_;
  return grep { $_->{kind} eq 'setting' && lc $_->{name} eq $name } @{$parsed->{logical}};
}

# The entries of a programs: setting, as XScreenSaver splits them: each with its characters'
# indexes (first, last, not blank), its text and whether it is switched off or this hack's.
# Only the value counts, without the blanks around it (a carriage return written as \r at its
# end, say), which XScreenSaver strips before it splits.
sub entries_of {
  my ($logical) = @_;
  my $chars = $logical->{chars};
  my @entries;
  my ($j, $end) = value_span($logical);
  while ($j <= $end) {
    $j++ while $j <= $end && ($chars->[$j][0] =~ /^[ \t\n]$/);
    last if $j > $end;
    my $first = $j;
    $j++ while $j <= $end && $chars->[$j][0] ne "\n";
    my $last = $j - 1;
    $last-- while $last > $first && blank($chars->[$last][0]);
    my $text = join '', map { $_->[0] } @$chars[$first .. $last];
    push @entries, { first => $first, last => $last, text => $text, %{describe_entry($text)} };
    $j++;
  }
  return \@entries;
}

# An entry's parts as XScreenSaver reads them: "-" (switched off), "visual:", "label", command.
sub describe_entry {
  my ($text) = @_;
  my $off = $text =~ s/^-\s*//;
  $text =~ s/^[^:"\s]*:\s*//;
  $text =~ s/^"[^"]*"?\s*//;
  my ($program) = $text =~ /^(\S*)/;
  $program =~ s{.*/}{};
  return { off => $off ? 1 : 0, mine => $program eq 'quorlin1' ? 1 : 0 };
}

# The file's programs: setting, checked: nothing about it that XScreenSaver reads otherwise
# than it looks.
sub programs_of {
  my ($parsed) = @_;
  my $lines = $parsed->{lines};
  my $text = $parsed->{text};
  for my $logical (@{$parsed->{logical}}) {
    my $setting = $logical->{kind} eq 'setting';
    if ($setting && $logical->{name} =~ /^programs[ \t]+\z/i) {
      unusual(sprintf 'line %d: "programs :" has a blank before its colon, so XScreenSaver '
        . 'does not read it; mend it by hand', $logical->{first} + 1);
    }
    next if $setting && lc $logical->{name} eq 'programs';
    # A line that ends in a backslash takes the next one in: a programs: line there is hidden.
    for my $k ($logical->{first} + 1 .. $logical->{last}) {
      my $line = $lines->[$k];
      if (substr($text, $line->{start}, $line->{end} - $line->{start})
          =~ /^[ \t]*programs[ \t]*:/i) {
        unusual(sprintf 'line %d: programs: goes on from the line above, which ends in a '
          . 'backslash, so XScreenSaver does not read it; mend it by hand', $k + 1);
      }
    }
  }
  my @programs = settings_named($parsed, 'programs');
  not_settings(sprintf 'programs: is given twice (lines %d and %d)',
               $programs[0]{first} + 1, $programs[1]{first} + 1) if @programs > 1;
  return $programs[0];
}

# The whole file checked for what XScreenSaver would not read as settings.
sub check_settings {
  my ($text) = @_;
  not_settings('it holds NUL bytes') if index($text, "\0") >= 0;
  if ($text =~ /\r/) {
    my $line = 1 + (substr($text, 0, $-[0]) =~ tr/\n//);
    not_settings("line $line: carriage returns (a file from another system)");
  }
  my $parsed = parse($text);
  my $lines = $parsed->{lines};
  if (@$lines && !$lines->[-1]{newline} && substr($text, -1) eq "\\") {
    unusual(sprintf 'line %d: the file ends in a backslash without a newline; mend it by hand',
            scalar @$lines);
  }
  for my $logical (@{$parsed->{logical}}) {
    if ($logical->{kind} eq 'unreadable') {
      not_settings(sprintf 'line %d: neither a setting (name: value) nor a comment',
                   $logical->{first} + 1);
    }
  }
  return $parsed;
}

# The physical line that holds a byte (a binary search: the lines are in order).
sub line_of {
  my ($parsed, $at) = @_;
  my $lines = $parsed->{lines};
  my ($low, $high) = (0, $#$lines);
  while ($low < $high) {
    my $middle = int(($low + $high) / 2);
    if ($at < $lines->[$middle]{end} + $lines->[$middle]{newline}) {
      $high = $middle;
    } else {
      $low = $middle + 1;
    }
  }
  return $low;
}

# The entry of this hack, as XScreenSaver 6 writes entries, before its separator.
sub my_entry {
  my ($job) = @_;
  return "  GL: \t\t\t\t$job->{command_word} --root\t\t\t    ";
}

# The edits of a text: [from, to, new bytes], none overlapping another; the text is copied
# once, piece by piece, so that many edits of a long text cost no more than one.
sub apply {
  my ($text, @edits) = @_;
  my $edited = '';
  my $at = 0;
  for my $edit (sort { $a->[0] <=> $b->[0] } @edits) {
    $edited .= substr($text, $at, $edit->[0] - $at) . $edit->[2];
    $at = $edit->[1];
  }
  return $edited . substr($text, $at);
}

# The edit that adds this hack's entry after the last entry of a programs: setting, on a line
# of its own, so that taking that line out again gives the file back: after the line where the
# value ends, which it joins; or, where the value ends with the setting, after a backslash
# added at the end of that line. The value's last entry keeps its "\n" or its lack of one, so
# the new entry brings its own. At the end of a file without a final newline, it goes before
# the two bytes XScreenSaver drops there (a final \n, say), which then still end the file; a
# "\n" of its own there would be dropped in their place, so the file's end ends it.
sub append_entry {
  my ($job, $parsed, $programs) = @_;
  my $chars = $programs->{chars};
  my $last = $#$chars;
  $last-- while $last > $programs->{colon} && $chars->[$last][0] =~ /^[ \t]$/;
  my $ended = $last == $programs->{colon} || $chars->[$last][0] eq "\n";
  my $line = $parsed->{lines}[line_of($parsed, $chars->[$last][2] - 1)];
  my $entry = !$ended ? "\\n" . my_entry($job)
    : $line->{newline} ? my_entry($job) . "\\n" : my_entry($job);
  return [$line->{end} + 1, $line->{end} + 1, "$entry\\\n"] if $line->{joins};
  my $at = $line->{read_to} // $line->{end};
  return [$at, $at, "\\\n$entry"];
}

# Whether cutting out the lines from $first to $last of a setting, which goes on into them
# from the line before, leaves what follows read as before. A backslash left at the end of a
# line, before the one that joins, takes in what follows (the next line's first byte, or an
# empty line whole); where the line before leaves one and the last line does not, or the other
# way round, what follows is read after each and compared. Where the last line ends the
# setting, the line before, its joining backslash taken off, then ends it, unless it leaves one.
sub cut_keeps_reading {
  my ($parsed, $first, $last) = @_;
  my $lines = $parsed->{lines};
  my $carried = $lines->[$first - 1]{carries} ? 1 : 0;
  return !$carried unless $lines->[$last]{joins};
  return 1 if $carried == ($lines->[$last]{carries} ? 1 : 0);
  my $text = $parsed->{text};
  # The two readings part at most up to the first line that holds more than backslashes: the
  # pairing of backslashes starts again after its first other byte. So only that far is read,
  # which keeps a remove of many entries linear in the file.
  my ($from, $to) = ($last + 1, $last + 1);
  $to++ while $to < $#$lines
    && substr($text, $lines->[$to]{start}, $lines->[$to]{end} - $lines->[$to]{start}) =~ /\A\\*\z/;
  my $rest = $from < @$lines
    ? substr($text, $lines->[$from]{start},
             $lines->[$to]{end} + $lines->[$to]{newline} - $lines->[$from]{start})
    : '';
  # The texts of the lines that are not blank, without their final blanks (a value drops them),
  # parted by a NUL, which the file does not hold (check_settings).
  my $read = sub {
    my $logical = parse('x:' . ($_[0] ? "\\\\" : "\\") . "\n$rest")->{logical};
    return join "\0", map { $_->{text} =~ s/[ \t\r\n]+\z//r } grep { $_->{text} =~ /[^ \t\r\n]/ }
      @$logical;
  };
  return $read->(0) eq $read->(1);
}

# The edit that takes a run of entries out (those from $first_index to $last_index, each this
# hack's): the lines they hold alone (where the value ended with them, the line before loses
# its final backslash), or else their own bytes, with the separator after them and the blanks
# after that on its line. Entries lie in order, so only the entries just before and after the
# run can share its lines.
sub remove_run {
  my ($parsed, $programs, $entries, $first_index, $last_index) = @_;
  my $chars = $programs->{chars};
  my $lines_of = sub {
    my ($from, $to) = @_;
    return (line_of($parsed, $chars->[$from][1]), line_of($parsed, $chars->[$to][2] - 1));
  };
  my ($first, $last) = ($entries->[$first_index]{first}, $entries->[$last_index]{last});
  my ($a, $b) = $lines_of->($first, $last);
  my $alone = $a > line_of($parsed, $chars->[$programs->{colon}][1]);
  for my $other (grep { $_ >= 0 && $_ < @$entries } $first_index - 1, $last_index + 1) {
    my ($from, $to) = $lines_of->($entries->[$other]{first}, $entries->[$other]{last});
    $alone = 0 if $from <= $b && $to >= $a;
  }
  $alone = 0 if $alone && !cut_keeps_reading($parsed, $a, $b);
  my $lines = $parsed->{lines};
  if ($alone) {
    return [$lines->[$a]{start}, $lines->[$b]{end} + 1, ''] if $lines->[$b]{joins};
    return [$lines->[$a - 1]{end} - 1, $lines->[$b]{read_to} // $lines->[$b]{end}, ''];
  }
  my $next = $last + 1;
  $next++ while $next < @$chars && $chars->[$next][0] =~ /^[ \t]$/;
  if ($next < @$chars && $chars->[$next][0] eq "\n") {
    $last = $next;
    $last++ while $last + 1 < @$chars && $chars->[$last + 1][0] =~ /^[ \t]$/
      && $chars->[$last + 1][1] == $chars->[$last][2];
  } elsif ($first_index > 0) {
    # The last entries: the separator before them goes instead.
    $first-- while $first > $entries->[$first_index - 1]{last} + 1 && $chars->[$first][0] ne "\n";
  }
  return [$chars->[$first][1], $chars->[$last][2], ''];
}

# The edit that writes a new value for a one-word setting (selected:, mode:), or a refusal.
sub set_value {
  my ($logical, $value) = @_;
  my $chars = $logical->{chars};
  my ($first, $last) = value_span($logical);
  if ($first > $last) {
    my $at = $chars->[$logical->{colon}][2];
    return [$at, $at, " $value"];
  }
  for my $j ($first .. $last) {
    if ($chars->[$j][2] - $chars->[$j][1] != 1
        || ($j > $first && $chars->[$j][1] != $chars->[$j - 1][2])) {
      unusual(sprintf 'line %d: %s is written over several lines or with backslashes; mend it '
        . 'by hand', $logical->{first} + 1, $logical->{name} . ':');
    }
  }
  return [$chars->[$first][1], $chars->[$last][2], $value];
}

# The number of selected:, as XScreenSaver reads an integer (hex after 0x, ".0" allowed,
# anything else 0); -1 without one.
sub selected_of {
  my ($logical) = @_;
  return -1 unless $logical;
  my $value = value_of($logical);
  return hex($1) if $value =~ /^0[xX]([0-9a-fA-F]+)$/;
  $value =~ s/\.0$//;
  return $value =~ /^([-+]?\d+)$/ ? int($1) : 0;
}

# A number written as another was (hex after 0x or 0X in its letters' case, a "+", a final
# ".0"), so that a choice moved one way and back is given back as it was written.
sub written_like {
  my ($old, $number) = @_;
  if ($old =~ /^0([xX])[0-9a-fA-F]+$/) {
    my $digits = $old =~ /[A-F]/ ? sprintf('%X', $number) : sprintf('%x', $number);
    return "0$1$digits";
  }
  my ($sign, $fraction) = $old =~ /^([-+]?)[0-9]+(\.0)?$/ or return $number;
  return ($number >= 0 && $sign eq '+' ? '+' : '') . $number . ($fraction // '');
}

# The value of mode: as written, '' without one.
sub mode_of {
  my ($logical) = @_;
  return $logical ? value_of($logical) : '';
}

sub mode_is_one {
  my ($logical) = @_;
  return $logical && lc(value_of($logical)) eq 'one';
}

# The text of the system's *programs: setting, as a programs: setting of ~/.xscreensaver.
sub system_programs {
  my ($system_defaults) = @_;
  open(my $in, '<', $system_defaults)
    or finish(NO_SYSTEM_LIST, "XScreenSaver's list of hacks ($system_defaults) is missing: is "
              . 'xscreensaver installed?');
  binmode $in;
  local $/;
  my $text = <$in>;
  close $in;
  my $parsed = parse($text);
  for my $logical (@{$parsed->{logical}}) {
    next unless $logical->{kind} eq 'setting' && $logical->{name} eq '*programs';
    my $lines = $parsed->{lines};
    my $from = $lines->[$logical->{first}]{start};
    my $to = $lines->[$logical->{last}]{end};
    my $block = substr($text, $from, $to - $from);
    next unless $block =~ s/^\*programs:/programs:/;
    return "$block\n";
  }
  finish(NO_SYSTEM_LIST, "$system_defaults holds no *programs: list");
}

# What a text says, for comparing one before and after an edit: its logical lines other than
# programs:, selected: and mode:, and its entries.
sub reading {
  my ($parsed) = @_;
  my $programs = (settings_named($parsed, 'programs'))[0];
  my @others = map { $_->{text} } grep {
    !($_->{kind} eq 'setting' && lc($_->{name}) =~ /^(programs|selected|mode)\z/)
  } @{$parsed->{logical}};
  my @entries = $programs ? map { $_->{text} } @{entries_of($programs)} : ();
  return (\@others, \@entries);
}

sub same_list {
  my ($one, $other) = @_;
  return @$one == @$other && !grep { $one->[$_] ne $other->[$_] } 0 .. $#$one;
}

# The edited text read again: its other lines as before, its entries, selected: and mode: as
# meant. Lines of blanks say nothing (the end of the value takes them in or leaves them, as
# the line before it ends), and entries are compared without their outer blanks, which
# XScreenSaver drops.
sub verify {
  my ($before, $after_text, $meant) = @_;
  my $after = parse($after_text);
  my ($others_before) = reading($before);
  my ($others_after, $entries_after) = reading($after);
  my $said = sub { [grep { !/^\s*$/ } @{$_[0]}] };
  my $trim = sub { my $t = $_[0]; $t =~ s/^[ \t]+|\s+$//g; $t };
  my $right = same_list($said->($others_before), $said->($others_after))
    && same_list([map { $trim->($_) } @{$meant->{entries}}], [map { $trim->($_) } @$entries_after])
    && selected_of((settings_named($after, 'selected'))[-1]) == $meant->{selected}
    && mode_of((settings_named($after, 'mode'))[-1]) eq $meant->{mode};
  unusual('programs: has a shape this command cannot edit without changing another entry or '
          . 'setting; edit it by hand') unless $right;
}


# The edits that add this hack, and what the file then says.
sub add {
  my ($job, $parsed, $programs, $meant) = @_;
  my $text = $parsed->{text};
  my $entries = $programs ? entries_of($programs) : [];
  my @mine = grep { $entries->[$_]{mine} } 0 .. $#$entries;
  finish(NOTHING_TO_DO) if grep { !$entries->[$_]{off} } @mine;
  $meant->{entries} = [map { $_->{text} } @$entries];
  my @edits;
  if (@mine) {
    # Switched off: its "-" becomes a blank, so the columns stay.
    my $entry = $entries->[$mine[0]];
    my $dash = $programs->{chars}[$entry->{first}];
    unusual(sprintf 'line %d: the "-" before quorlin1 is written with a backslash; mend it by '
      . 'hand', line_of($parsed, $dash->[1]) + 1) if $dash->[2] - $dash->[1] != 1;
    # XScreenSaver drops the blanks after a "-", but only blanks and tabs before an entry: a
    # carriage return (\r) there would begin the command once the "-" is a blank.
    my ($gap) = $entry->{text} =~ /^-(\s*)/;
    unusual(sprintf 'line %d: the "-" before quorlin1 is followed by a character that is no '
      . 'blank (\\r, say); mend it by hand', line_of($parsed, $dash->[1]) + 1)
      if $gap =~ /[^ \t]/;
    ($meant->{entries}[$mine[0]] = $entry->{text}) =~ s/^-/ /;
    $meant->{note} = 'quorlin1 was in the list switched off: it is switched on';
    return [$dash->[1], $dash->[2], ' '];
  }
  if ($programs) {
    push @edits, append_entry($job, $parsed, $programs);
  } else {
    # No list of its own: XScreenSaver shows the system's, which the file now holds with the
    # hack, after a line that ends the file's last one, should that go on at the end.
    my $block = system_programs($job->{system_defaults});
    my $list = parse($block);
    my $system = (settings_named($list, 'programs'))[0];
    $entries = entries_of($system);
    $meant->{entries} = [map { $_->{text} } @$entries];
    $block = apply($block, append_entry($job, $list, $system));
    my $lines = $parsed->{lines};
    my $lead = '';
    $lead .= "\n" if @$lines && (!$lines->[-1]{newline} || $lines->[-1]{joins});
    push @edits, [length $text, length $text, $lead . $block];
  }
  push @{$meant->{entries}}, my_entry($job);
  # A choice past the end, for which XScreenSaver runs a hack at random, stays as far past it:
  # the new entry does not become the choice, and remove gives the number back.
  if ($meant->{selected} >= @$entries) {
    my $setting = $meant->{selected_setting};
    push @edits, set_value($setting, written_like(value_of($setting), ++$meant->{selected}));
  }
  return @edits;
}

# The edits that take this hack out, and what the file then says.
sub remove {
  my ($parsed, $programs, $meant) = @_;
  my $entries = $programs ? entries_of($programs) : [];
  my @mine = grep { $entries->[$_]{mine} } 0 .. $#$entries;
  finish(NOTHING_TO_DO) unless @mine;
  my %gone = map { $_ => 1 } @mine;
  $meant->{entries} = [map { $entries->[$_]{text} } grep { !$gone{$_} } 0 .. $#$entries];
  # XScreenSaver drops the blanks at the start of the value, a carriage return (\r) too, which
  # an entry that begins with one would lose once it is the first.
  my ($kept) = grep { !$gone{$_} } 0 .. $#$entries;
  if (defined $kept && $kept > 0 && $entries->[$kept]{text} =~ /^\r/) {
    unusual(sprintf 'line %d: the entry after quorlin1 begins with a carriage return (\\r), '
      . 'which XScreenSaver drops once it is the first; mend it by hand',
      line_of($parsed, $programs->{chars}[$entries->[$kept]{first}][1]) + 1);
  }
  my $selected = $meant->{selected};
  my @edits;
  if ($gone{$selected}) {
    $meant->{selected} = -1;
    push @edits, set_value($meant->{selected_setting}, '-1');
    if ($meant->{one}) {
      # XScreenSaver runs a hack at random for a choice that is not in the list: so it is said.
      $meant->{mode} = 'random';
      push @edits, set_value($meant->{mode_setting}, 'random');
      $meant->{note} = 'quorlin1 was the one screen saver chosen: XScreenSaver now runs them at '
        . 'random (mode: random)';
    }
  } elsif ($selected >= 0) {
    $meant->{selected} = $selected - grep { $_ < $selected } @mine;
    my $setting = $meant->{selected_setting};
    push @edits, set_value($setting, written_like(value_of($setting), $meant->{selected}))
      if $meant->{selected} != $selected;
  }
  # Each run of this hack's entries goes in one edit, all made on the text as it was.
  my $k = 0;
  while ($k < @$entries) {
    if (!$entries->[$k]{mine}) {
      $k++;
      next;
    }
    my $end = $k;
    $end++ while $end + 1 < @$entries && $entries->[$end + 1]{mine};
    push @edits, remove_run($parsed, $programs, $entries, $k, $end);
    $k = $end + 1;
  }
  return @edits;
}

# The edit of a text for a job (its action, the hack's command word, the system's list): the
# edited text and a note for the user, or a refusal thrown by finish.
sub edit {
  my ($job, $text) = @_;
  my $parsed = check_settings($text);
  my $programs = programs_of($parsed);
  my %meant;
  $meant{selected_setting} = (settings_named($parsed, 'selected'))[-1];
  $meant{mode_setting} = (settings_named($parsed, 'mode'))[-1];
  $meant{selected} = selected_of($meant{selected_setting});
  $meant{one} = mode_is_one($meant{mode_setting});
  $meant{mode} = mode_of($meant{mode_setting});
  my $edited;
  if ($job->{action} eq 'add') {
    $edited = apply($text, add($job, $parsed, $programs, \%meant));
  } elsif ($job->{action} eq 'remove') {
    $edited = apply($text, remove($parsed, $programs, \%meant));
  } else {
    finish(NOT_SETTINGS, "unknown action $job->{action}");
  }
  verify($parsed, $edited, \%meant);
  return ($edited, $meant{note});
}

sub main {
  my ($action, $command_word, $system_defaults) = @_;
  my $job = { action => $action, command_word => $command_word,
              system_defaults => $system_defaults };
  binmode STDIN;
  binmode STDOUT;
  # A full disk or a file-size limit reaches print and close as an error, not as a signal.
  local $SIG{XFSZ} = 'IGNORE';
  my ($edited, $note) = eval {
    local $/;
    my $text = <STDIN>;
    finish(CANNOT_WRITE, "$!") unless defined $text;
    my @result = edit($job, $text);
    print STDOUT $result[0] or finish(CANNOT_WRITE, "$!");
    close STDOUT or finish(CANNOT_WRITE, "$!");
    @result;
  };
  if (my $refusal = $@) {
    die $refusal unless ref $refusal;
    print STDERR "$refusal->{message}\n" if defined $refusal->{message};
    return $refusal->{code};
  }
  print STDERR "$note\n" if $note;
  return WRITTEN;
}

exit main(@ARGV) unless caller;
1;
